// Code page 437: every text on the video page, in the data files and on the printer is CP437.
// Program texts are written in UTF-8 in the source and turned into CP437 with "..."_cp.
#pragma once

#include <cstddef>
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

namespace detail {
// A UTF-8 string literal as a template argument.
template <std::size_t N>
struct Utf8Literal {
  char text[N];
  constexpr Utf8Literal(const char (&literal)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = literal[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};
}  // namespace detail

// A program text in CP437. Program texts never change, so each is converted once, the first time
// it is used (a page header printed on every page costs no conversion).
template <detail::Utf8Literal Text>
const std::string& operator""_cp() {
  static const std::string converted = ToCp437(Text.view());
  return converted;
}

}  // namespace vkm
