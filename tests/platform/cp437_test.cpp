#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vkm {
namespace {

TEST(Cp437, BoxAndAccentedCharactersHaveTheirBytes) {
  const struct {
    const char* utf8;
    unsigned char byte;
  } cases[] = {
      {"┌", 0xDA}, {"─", 0xC4}, {"┐", 0xBF}, {"│", 0xB3}, {"└", 0xC0}, {"┘", 0xD9},
      {"═", 0xCD}, {"█", 0xDB}, {"░", 0xB0}, {"á", 0xA0}, {"é", 0x82}, {"í", 0xA1},
      {"ó", 0xA2}, {"ú", 0xA3}, {"ñ", 0xA4}, {"Ñ", 0xA5}, {"ü", 0x81}, {"É", 0x90},
      {"¿", 0xA8}, {"¡", 0xAD}, {"°", 0xF8}, {"½", 0xAB}, {"ß", 0xE1}, {"·", 0xFA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(ToCp437(c.utf8), std::string(1, static_cast<char>(c.byte)));
    EXPECT_EQ(FromCp437(std::string(1, static_cast<char>(c.byte))), c.utf8);
  }
}

TEST(Cp437, EveryByteSurvivesTheRoundTrip) {
  for (int byte = 1; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(ToCp437(FromCp437(one)), one) << "byte " << byte;
  }
  EXPECT_EQ(ToCp437("Está imprimiendo, Favor de esperar..."),
            "Est\xA0 imprimiendo, Favor de esperar...");
  EXPECT_EQ(FromCp437("Conceptos anal\xA1tico"), "Conceptos analítico");
  EXPECT_EQ("┌─┐"_cp, "\xDA\xC4\xBF");
}

TEST(Cp437, TextWithoutACp437FormBecomesQuestionMarks) {
  EXPECT_EQ(ToCp437("€"), "?");
  EXPECT_EQ(ToCp437("a\xFF" "b"), "a?b");        // not UTF-8
  EXPECT_EQ(ToCp437("\xC3"), "?");               // cut short
  EXPECT_EQ(ToCp437("\xC0\xAF"), "?");           // overlong form of "/"
  EXPECT_EQ(ToCp437("\t\r"), "\t\r");            // control characters stay what they are
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
}

// The exact form refuses instead: a text written to a data file is either all CP437 or not
// written at all.
TEST(Cp437, ExactConversionRefusesTheFirstCharacterWithoutAForm) {
  EXPECT_EQ(ToCp437Exact("PIÑA Y CAFÉ"), std::optional<std::string>("PI\xA5" "A Y CAF\x90"));
  EXPECT_EQ(ToCp437Exact(""), std::optional<std::string>(""));
  const struct {
    const char* utf8;
    char32_t refused;
  } cases[] = {
      {"JAMÓN", U'Ó'},  // no capital O with an accent in the code page
      {"5 €", U'€'},
      {"a\xFF" "b", 0xFFFD},  // not UTF-8
      {"\xC3", 0xFFFD},       // cut short
  };
  for (const auto& c : cases) {
    char32_t refused = 0;
    EXPECT_EQ(ToCp437Exact(c.utf8, &refused), std::nullopt) << c.utf8;
    EXPECT_EQ(refused, c.refused) << c.utf8;
  }
}

}  // namespace
}  // namespace vkm
