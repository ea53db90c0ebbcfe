// Code page 437: every text on the video page, in the data files and on the printer is CP437.
// Program texts are written in UTF-8 in the source and turned into CP437 with "..."_cp.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vkm {

// UTF-8 to CP437; a character with no CP437 form becomes "?".
std::string ToCp437(std::string_view utf8);
// UTF-8 to CP437 when every character has a CP437 form; otherwise nothing, and `refused` (when
// given) is the first character without one (U+FFFD for bytes that are not UTF-8).
std::optional<std::string> ToCp437Exact(std::string_view utf8, char32_t* refused = nullptr);
// CP437 to UTF-8 (the box-drawing and accented characters as Unicode).
std::string FromCp437(std::string_view cp437);
// The Unicode code point of one CP437 byte.
char32_t Cp437ToUnicode(unsigned char byte);
// The CP437 byte of one Unicode code point, or -1 when it has none (ASCII maps to itself).
int UnicodeToCp437(char32_t code);
// One code point as UTF-8.
std::string Utf8Of(char32_t code);

inline std::string operator""_cp(const char* utf8, std::size_t length) {
  return ToCp437(std::string_view(utf8, length));
}

}  // namespace vkm
