// The point-of-sale text file "ASC-B": one line a PLU, 28 items; the values derived from a PLU
// text; damaged lines; the missing file.
#include <gtest/gtest.h>

#include <sstream>

#include "../screen/headless.h"
#include "platform/files.h"
#include "plufile.h"

namespace vkm::testing {
namespace {

// 28 items: line number, PLU, long name, short name, CAT, DEPT, CLA, REF, IVA, ESP, 8 ignored,
// MOD RET IGN IND TIP RES, 4 prices.
std::string Line(std::string_view plu, std::string_view name = "\"NPOLLO\"",
                 std::string_view prices = "001250,1250,,000000") {
  return "1,P" + std::string(plu) + "," + std::string(name) +
         ",\"CCORTO\",12,0010,A,0020,1,0,x,x,x,x,x,x,x,x,01,02,03,04,05,06," + std::string(prices);
}

TEST(PosPluLine, ItemsAreTakenFromTheirCharacters) {
  PosPluLine line;
  ASSERT_EQ(ParsePosPluLine(Line("12345", "\"NPOLLO, CON ARROZ Y FRIJOLES\""), line), "");
  EXPECT_EQ(line.pluText(), "12345");
  EXPECT_EQ(line.longName(), "POLLO, CON ARROZ Y FRIJO");  // the quoted comma stays in the name
  EXPECT_EQ(line.shortName(), "CORTO   ");
  EXPECT_EQ(line.category(), "12");
  EXPECT_EQ(line.department(), "0010");
  EXPECT_EQ(line.classCode(), "A");
  EXPECT_EQ(line.reference(), "0020");
  EXPECT_EQ(line.vatCode(), "1");
  EXPECT_EQ(line.special(), "0");
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(line.flag(k), "0" + std::to_string(k));
  EXPECT_DOUBLE_EQ(line.price(1), 12.5);  // "001250"
  EXPECT_DOUBLE_EQ(line.price(2), 12.5);  // "1250"
  EXPECT_DOUBLE_EQ(line.price(3), 0.0);   // empty
  EXPECT_DOUBLE_EQ(line.price(4), 0.0);
  EXPECT_EQ(line.displayName(), "POLLO, CON ARROZ Y FRIJO");
}

// The line with item n (1 to 28) replaced; the items of Line() hold no quoted comma.
std::string WithItem(const std::string& line, int n, std::string_view value) {
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) start = line.find(',', start) + 1;
  const std::size_t end = std::min(line.find(',', start), line.size());
  return line.substr(0, start) + std::string(value) + line.substr(end);
}

TEST(PosPluLine, ItemsLongerOrShorterThanTheirWidthAreCutNotRefused) {
  struct Case {
    int item;
    std::string value;
    std::string (PosPluLine::*read)() const;
    std::string taken;
  };
  const Case cases[] = {
      {5, "123", &PosPluLine::category, "12"},       {5, "7", &PosPluLine::category, "7"},
      {5, "", &PosPluLine::category, ""},            {6, "00105", &PosPluLine::department, "0010"},
      {6, "7", &PosPluLine::department, "7"},        {7, "AB", &PosPluLine::classCode, "A"},
      {8, "R0012", &PosPluLine::reference, "R001"},  {8, "R1", &PosPluLine::reference, "R1"},
      {9, "16", &PosPluLine::vatCode, "1"},          {9, "", &PosPluLine::vatCode, ""},
      {10, "EX", &PosPluLine::special, "E"},         {4, "C123456789", &PosPluLine::shortName, "12345678"},
      {4, "C1", &PosPluLine::shortName, "1       "}, {2, "P7", &PosPluLine::pluText, "7"},
      {2, "P", &PosPluLine::pluText, ""},
  };
  for (const Case& c : cases) {
    PosPluLine line;
    const std::string text = WithItem(Line("12345"), c.item, c.value);
    ASSERT_EQ(ParsePosPluLine(text, line), "") << text;
    EXPECT_EQ((line.*c.read)(), c.taken) << "item " << c.item << " \"" << c.value << '"';
  }
  // MOD to RES (items 19-24): characters 1-2.
  for (int k = 1; k <= 6; ++k) {
    PosPluLine line;
    ASSERT_EQ(ParsePosPluLine(WithItem(Line("12345"), 18 + k, "001"), line), "");
    EXPECT_EQ(line.flag(k), "00") << k;
    ASSERT_EQ(ParsePosPluLine(WithItem(Line("12345"), 18 + k, "3"), line), "");
    EXPECT_EQ(line.flag(k), "3") << k;
  }
  // PRECIO 1 to 4 (items 25-28): the first six characters hold hundredths.
  const std::pair<std::string, double> prices[] = {
      {"0012500", 12.5}, {"1234567", 1234.56}, {"12", 0.12}, {"", 0.0}, {"001250", 12.5}};
  for (int k = 1; k <= 4; ++k) {
    for (const auto& [value, price] : prices) {
      PosPluLine line;
      ASSERT_EQ(ParsePosPluLine(WithItem(Line("12345"), 24 + k, value), line), "");
      EXPECT_DOUBLE_EQ(line.price(k), price) << k << " \"" << value << '"';
    }
  }
}

TEST(PosPluLine, ABlankLongNameShowsTheShortName) {
  PosPluLine line;
  ASSERT_EQ(ParsePosPluLine(Line("12345", "\"N\""), line), "");
  EXPECT_EQ(line.longName(), std::string(24, ' '));
  EXPECT_EQ(line.displayName(), "CORTO" + std::string(19, ' '));
  ASSERT_EQ(ParsePosPluLine(Line("12345", "N   "), line), "");  // blanks around an item drop
  EXPECT_EQ(line.displayName(), "CORTO" + std::string(19, ' '));
}

TEST(PosPluLine, DamagedLinesAreRefusedNeverShifted) {
  struct Case {
    std::string text;
    std::string reason;
  };
  const std::string good = Line("12345");
  const Case cases[] = {
      {good, ""},
      {Line("7"), ""},                                              // a supercategory
      {good.substr(0, good.rfind(',')), "27 datos en vez de 28"},   // a short line
      {good.substr(0, good.rfind(',') + 1), ""},                    // the last item empty
      {good + ",000000", "29 datos en vez de 28"},
      {Line("12345", "NPOLLO, CON ARROZ"), "29 datos en vez de 28"},  // a comma outside quotes
      {Line("123456"), "PLU de mas de 5 cifras"},
      {Line("12345", "\"NPOLLO\"", "0012500,0,0,0"), ""},            // a price is cut
      {Line("12345", "\"N" + std::string(40, 'X') + "\""), ""},     // a long name is cut
      {"1,2,3", "3 datos en vez de 28"},
      {"\"sin cerrar, todo es un dato", "1 datos en vez de 28"},
  };
  for (const Case& c : cases) {
    PosPluLine line;
    EXPECT_EQ(ParsePosPluLine(c.text, line), c.reason) << c.text;
  }
}

TEST(PluCode, LevelRangeValueAndModifier) {
  struct Case {
    std::string plu;
    int level;
    long range;
    bool modifier;
  };
  const Case cases[] = {
      {"7", 1, 70000, false},     {"70", 2, 70000, true},      {"701", 3, 70100, true},
      {"7111", 4, 71110, false},  {"12345", 5, 12345, false},  {"7101", 4, 71010, true},
      {"71012", 5, 71012, true},  {"00000", 1, 0, true},       {"     ", 1, 0, false},
      {"12", 2, 12000, false},    {"00012", 2, 12000, true},   {"99999", 5, 99999, false},
      {"", 1, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PluLevel(c.plu), c.level) << '"' << c.plu << '"';
    EXPECT_EQ(PluRangeValue(c.plu), c.range) << '"' << c.plu << '"';
    EXPECT_EQ(IsModifierPlu(c.plu), c.modifier) << '"' << c.plu << '"';
  }
}

class PosPluFile : public HeadlessTest {};

TEST_F(PosPluFile, APassSkipsBlankAndDamagedLinesAndTellsOfThem) {
  WriteFile("ASC-B", Line("11201") + "\r\n\r\n   \r\n" + Line("11202").substr(0, 40) + "\r\n" +
                         Line("11203") + "\n" + Line("11204") + "\r\n\x1a" + Line("11205") + "\r\n");
  const Outcome out = Run("", [] {
    std::ostringstream seen;
    PosPluReader reader;
    if (!reader.Open()) return std::string("not open");
    PosPluLine line;
    while (reader.Next(line)) seen << line.pluText() << "@" << line.lineNumber << " ";
    reader.Close();
    seen << "| " << reader.damagedLines() << " | " << FromCp437(DamagedPluLinesText(reader));
    return seen.str();
  });
  ASSERT_TRUE(out.finished);
  // Line 4 is cut short; the end-of-file byte ends the file before 11205.
  EXPECT_EQ(out.report, "11201@1 11203@5 11204@6 | 1 |  ASC-B: 1 linea dañada no se leyó (linea 4: 8 datos en vez de 28).");
}

TEST_F(PosPluFile, TheMissingFileVariantGoesOnWithTheFlagSet) {
  const Outcome missing = Run("", [] {
    InstallPluErrorHandler();
    CheckPluFileExists();
    const int flag = PluFileMissingFlag;
    PosPluReader reader;
    const bool opened = reader.Open();
    PosPluLine line;
    const bool read = reader.Next(line);
    reader.Close();
    return std::to_string(flag) + (opened ? " open" : " closed") + (read ? " read" : " none");
  });
  ASSERT_TRUE(missing.finished);
  EXPECT_EQ(missing.report, "1 closed none");

  WriteFile("ASC-B", "");
  const Outcome present = Run("", [] {
    InstallPluErrorHandler();
    PluFileMissingFlag = 1;
    CheckPluFileExists();
    return std::to_string(PluFileMissingFlag);
  });
  EXPECT_EQ(present.report, "0");
}

TEST_F(PosPluFile, TheMissingFileBoxNamesPosBAndGivesTheScreenBack) {
  const Outcome out = Run("{Snap}x", [] {
    Color(7, 0);
    Cls();
    Locate(18, 30);
    Print("debajo");
    MsgPluFileMissing();
    return std::string();
  });
  ASSERT_TRUE(out.finished);
  EXPECT_EQ(out.Text(18, 30, 6), "debajo");
  EXPECT_EQ(out.Text(19, 30, 20), std::string(20, ' '));
  // The snapshot taken while the box waited for its key.
  std::istringstream in(ReadFile("screen.txt"));
  std::vector<std::string> rows;
  for (std::string row; std::getline(in, row) && row != "\f";) rows.push_back(row);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(ToCp437(rows[17]).substr(29, 20), "No existe el archivo");
  EXPECT_EQ(ToCp437(rows[18]).substr(29, 20), "de PLUs   POS-B.    ");
  EXPECT_EQ(ToCp437(rows[23]).substr(2, 21), "Enter para continuar ");
  EXPECT_EQ(out.AttrAt(19, 40), Attr(7, 0));  // back as it was
}

}  // namespace
}  // namespace vkm::testing
