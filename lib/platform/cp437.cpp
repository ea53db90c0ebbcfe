#include "platform/cp437.h"

#include <array>
#include <cstdint>

namespace vkm {
namespace {

// The glyphs of the text-mode character set, byte by byte. Byte 0 has no glyph of its own and is
// shown as a blank by the console.
constexpr std::array<char32_t, 256> kUnicodeOf = [] {
  std::array<char32_t, 256> table{};
  constexpr char32_t low[32] = {
      0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
      0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
      0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
      0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  constexpr char32_t high[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
      0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
      0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
      0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
      0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
      0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
      0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
      0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
      0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
      0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
      0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
  for (int i = 0; i < 32; ++i) table[i] = low[i];
  for (int i = 32; i < 127; ++i) table[i] = static_cast<char32_t>(i);
  table[127] = 0x2302;
  for (int i = 0; i < 128; ++i) table[128 + i] = high[i];
  return table;
}();

// Characters that look like a CP437 glyph but have a code point of their own.
struct Alias {
  char32_t code;
  std::uint8_t byte;
};
constexpr Alias kAliases[] = {
    {0x03B2, 0xE1},  // Greek beta typed for the sharp s
    {0x03BC, 0xE6},  // Greek mu for the micro sign
    {0x2126, 0xEA},  // ohm sign for omega
};

// The byte of every code point up to the last one the character set holds, 0 for none: texts are
// converted by one look-up per character. Where two bytes share a glyph the lower byte wins.
constexpr char32_t kLastGlyph = 0x266B;
constexpr std::array<std::uint8_t, kLastGlyph + 1> kByteOf = [] {
  std::array<std::uint8_t, kLastGlyph + 1> table{};
  for (int byte = 1; byte < 256; ++byte) {
    if (byte >= 32 && byte < 127) continue;
    const char32_t code = kUnicodeOf[byte];
    if (code >= 0x80 && code <= kLastGlyph && table[code] == 0) table[code] = static_cast<std::uint8_t>(byte);
  }
  for (const Alias& alias : kAliases) {
    if (table[alias.code] == 0) table[alias.code] = alias.byte;
  }
  return table;
}();

// Decodes one UTF-8 sequence at `pos`; returns U+FFFD for a malformed one and always advances.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int extra = 0;
  char32_t code = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, code = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, code = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, code = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return 0xFFFD;
  }
  if (pos + extra >= text.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    code = (code << 6) | (next & 0x3F);
  }
  pos += extra + 1;
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0xFFFD;
  return code;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

char32_t Cp437ToUnicode(unsigned char byte) { return kUnicodeOf[byte]; }

int UnicodeToCp437(char32_t code) {
  // Plain ASCII, control characters included, is the same in both.
  if (code < 0x80) return static_cast<int>(code);
  if (code >= kByteOf.size()) return -1;
  const int byte = kByteOf[code];
  return byte != 0 ? byte : -1;
}

namespace {
// Appends the CP437 form of `utf8` to `out`; a character without one becomes "?", or, when
// `refused` is given, ends the conversion and is stored there. False when it was refused.
bool AppendCp437(std::string_view utf8, std::string& out, char32_t* refused) {
  out.reserve(out.size() + utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t code = DecodeUtf8(utf8, pos);
    const int byte = UnicodeToCp437(code);
    if (byte < 0 && refused) {
      *refused = code;
      return false;
    }
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return true;
}
}  // namespace

std::string ToCp437(std::string_view utf8) {
  std::string out;
  AppendCp437(utf8, out, nullptr);
  return out;
}

std::optional<std::string> ToCp437Exact(std::string_view utf8, char32_t* refused) {
  std::string out;
  char32_t code = 0;
  if (!AppendCp437(utf8, out, &code)) {
    if (refused) *refused = code;
    return std::nullopt;
  }
  return out;
}

std::string FromCp437(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (const char c : cp437) AppendUtf8(out, kUnicodeOf[static_cast<unsigned char>(c)]);
  return out;
}

std::string Utf8Of(char32_t code) {
  std::string out;
  AppendUtf8(out, code);
  return out;
}

}  // namespace vkm
