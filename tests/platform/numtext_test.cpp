// The BASIC number forms of every list, printout and spreadsheet file.
#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace vkm {
namespace {

struct SingleCase {
  float value;
  std::string str;
};

TEST(NumText, StrOfSingles) {
  const SingleCase cases[] = {
      {.5f, " .5"},
      {-.5f, "-.5"},
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1.0f / 3, " .3333333"},
      {2.0f / 3, " .6666667"},
      {0.1f, " .1"},
      {35.3f, " 35.3"},  // the float just below 35.3 still shows its 7 digits
      {123.456f, " 123.456"},
      {-1234.5f, "-1234.5"},
      {100.0f, " 100"},
      {1234567.0f, " 1234567"},
      {9999999.0f, " 9999999"},
      {12345678.0f, " 1.234568E+07"},
      {16777217.0f, " 1.677722E+07"},  // a single holds 16777216
      {1E+07f, " 1E+07"},
      {-1E+07f, "-1E+07"},
      {1E+38f, " 1E+38"},
      {FLT_MAX, " 3.402823E+38"},
      {.0001f, " .0001"},
      {.00001f, " .00001"},
      {1E-07f, " .0000001"},  // seven places are still written out
      {1E-08f, " 1E-08"},
      {1.5E-07f, " 1.5E-07"},
      {.1234567f, " .1234567"},
      {.01234567f, " 1.234567E-02"},  // would need eight places
      {10000005.0f, " 1.000001E+07"},  // an exact half rounds up
  };
  for (const SingleCase& c : cases) {
    EXPECT_EQ(StrSingle(c.value), c.str) << c.value;
  }
}

struct DoubleCase {
  double value;
  std::string str;
};

TEST(NumText, StrOfDoubles) {
  const DoubleCase cases[] = {
      {.5, " .5"},
      {-.5, "-.5"},
      {0.0, " 0"},
      {-0.0, " 0"},
      {1.0 / 3, " .3333333333333333"},
      {2.0 / 3, " .6666666666666666"},
      {0.1 + 0.2, " .3"},
      {1.1 * 1.1, " 1.21"},
      {2.675, " 2.675"},
      {116.0, " 116"},
      {-2.5, "-2.5"},
      {1E+07, " 10000000"},
      {1E-07, " .0000001"},
      {1234567890123456.0, " 1234567890123456"},
      {12345678901234567.0, " 1.234567890123457D+16"},
      {1E+16, " 1D+16"},
      {1E+100, " 1D+100"},
      {1E-16, " .0000000000000001"},
      {1E-17, " 1D-17"},
      {static_cast<double>(0.1f), " .1000000014901161"},  // a single widened keeps its error
      // As many digits as the value needs: amounts rounded to cents or ten-thousandths.
      {870 / 100.0, " 8.7"},
      {6.3 + 3, " 9.3"},
      {873456 / 10000.0, " 87.3456"},
      {-1999 / 100.0, "-19.99"},
  };
  for (const DoubleCase& c : cases) {
    EXPECT_EQ(StrDouble(c.value), c.str) << c.value;
  }
}

TEST(NumText, PrintAddsABlank) {
  EXPECT_EQ(PrintSingle(.5f), " .5 ");
  EXPECT_EQ(PrintSingle(-.5f), "-.5 ");
  EXPECT_EQ(PrintDouble(62), " 62 ");
}

// Spreadsheet items: the digits of STR$ in plain decimal at every magnitude, for a spreadsheet
// reads an exponent form such as 6.286563216930677D-02 as text and leaves it out of its sums.
TEST(NumText, SpreadsheetItemsArePlainDecimal) {
  const SingleCase singles[] = {
      {.5f, ".5"},
      {-.5f, "-.5"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {99.99f, "99.99"},
      {35.3f, "35.3"},
      {1.0f / 3, ".3333333"},
      {.01234567f, ".01234567"},  // STR$: 1.234567E-02
      {-.01234567f, "-.01234567"},
      {1E-07f, ".0000001"},
      {1E-08f, ".00000001"},  // STR$: 1E-08
      {1.5E-07f, ".00000015"},
      {12345678.0f, "12345680"},  // seven digits, then zeros up to the point
      {1E+07f, "10000000"},
      {-1E+07f, "-10000000"},
      {16777217.0f, "16777220"},
      {1E+38f, "1" + std::string(38, '0')},
  };
  for (const SingleCase& c : singles) {
    EXPECT_EQ(WriteSingle(c.value), c.str) << c.value;
  }
  const DoubleCase doubles[] = {
      {.5, ".5"},
      {0.0, "0"},
      {-0.0, "0"},
      {100 * (1 + 16.0 / 100), "116"},
      {-1234.5678, "-1234.5678"},
      {87.34559999999999, "87.34559999999999"},
      {6.286563216930677E-02, ".06286563216930677"},  // STR$: 6.286563216930677D-02
      {-6.286563216930677E-02, "-.06286563216930677"},
      {6.377072266395642E-04, ".0006377072266395642"},
      {.05, ".05"},
      {1E-08, ".00000001"},
      {1E-17, ".00000000000000001"},
      {static_cast<double>(0.1f) / 1000, ".0001000000014901161"},
      {1E+16, "10000000000000000"},
      {12345678901234567.0, "12345678901234570"},  // sixteen digits, then zeros
      {-1E+20, "-100000000000000000000"},
      {1E+100, "1" + std::string(100, '0')},
      {DBL_MIN, "." + std::string(307, '0') + "2225073858507201"},
  };
  for (const DoubleCase& c : doubles) {
    EXPECT_EQ(WriteDouble(c.value), c.str) << c.value;
  }
  // A damaged stored value still stands out.
  EXPECT_EQ(WriteDouble(-INFINITY), "-INF");
  EXPECT_EQ(WriteSingle(NAN), "NAN");
}

TEST(NumText, NonFiniteValuesStandOut) {
  EXPECT_EQ(StrSingle(INFINITY), " INF");
  EXPECT_EQ(StrDouble(-INFINITY), "-INF");
  EXPECT_EQ(StrDouble(NAN), " NAN");
  EXPECT_EQ(PrintUsing("##.##", INFINITY), "%INF");
}

struct UsingCase {
  const char* picture;
  double value;
  const char* text;
};

TEST(NumText, PrintUsingPictures) {
  const UsingCase cases[] = {
      // zero before the point only where the picture has a position for it
      {"#.##", .5, "0.50"},
      {".##", .5, ".50"},
      {"#.##", -.5, "-.50"},
      {"##.##", -.5, "-0.50"},
      {".##", -.5, "%-.50"},
      {"##.##", 0, " 0.00"},
      {"##.##", -0.0, " 0.00"},
      {"#.##", -0.001, "0.00"},  // no "-0.00"
      {"##", 0, " 0"},
      {"###", -0.4, "  0"},
      {"##.##", 1.0 / 3, " 0.33"},
      // half up at the picture's decimals, on the amount as a decimal number
      {"#.##", 2.675, "2.68"},
      {"#.##", 1.005, "1.01"},
      {"#.##", 0.125, "0.13"},
      {"##.##", -0.125, "-0.13"},
      {"###.#", 6.25, "  6.3"},
      {"###.#", -6.25, " -6.3"},
      {"########", 1234567.5, " 1234568"},
      {"#", 9.5, "%10"},
      // just inside and just outside the width
      {"##.##", 99.994, "99.99"},
      {"##.##", 99.995, "%100.00"},
      {"##.##", -9.99, "-9.99"},
      {"##.##", -10, "%-10.00"},
      {"####", 12345, "%12345"},
      {"#####", 40000, "40000"},
      {"###.##", 100, "100.00"},
      // thousands separators; a "," takes a position
      {"#,###,###.##", 1234567.891, "1,234,567.89"},
      {"#,###,###.##", 12345678.9, "%12,345,678.90"},
      {"#,###,###.##", -1234.5, "   -1,234.50"},
      {"#,###,###,###.####", 1234.5, "        1,234.5000"},
      {"##,###,###,###.##", 0, "             0.00"},
      {"###,###.####", 999999.99995, "%1,000,000.0000"},
      {"###,###,###.##", 999, "        999.00"},
      // masks of the reports, with their text around the field
      {"####.###", 1500, "1500.000"},
      {"######.#", 123456.5, "123456.5"},
      {"###.##%", 100, "100.00%"},
      {"###.##%", 100.0 / 3, " 33.33%"},
      {"#####.## ", -12.5, "  -12.50 "},
      {"HOJA: ###", 3, "HOJA:   3"},
      {"###.", 12.6, " 13."},
      {".####", .12345, ".1235"},
      {".####", 1, "%1.0000"},
      {"##,###,###,###.##", 98765432109.875, "98,765,432,109.88"},
      {"#,###,###.####", 1E+20, "%100,000,000,000,000,000,000.0000"},
      // a statement with one value stops before the picture's second field
      {"UH:###.##%   IND:###.##%   GPO: ", 12.5, "UH: 12.50%   IND:"},
      // the 15 digits of a double, half up on its exact value: a tie after the 15th digit, a
      // carry through every digit, a value just above a half
      {"###############", 123456789012344.5, "123456789012345"},
      {"###############", 999999999999999.5, "%1000000000000000"},
      {"#.##############", 1.0000000000000005, "1.00000000000000"},
      {"#,###,###,###.####", 9999999.99995, "   10,000,000.0000"},
      // where the first digit stands: at and just below a power of ten, the smallest amount
      // taken exactly, the largest whole double of 16 digits
      {"#.######", 1E-05, "0.000010"},
      {"#.####", 5E-05, "0.0001"},
      {"#.######", .0001, "0.000100"},
      {".######", .1, ".100000"},
      {"#.######", 0.099999999999999992, "0.100000"},
      {"#######.#", 1000000, "1000000.0"},
      {"################", 999999999999999.4, " 999999999999999"},
      {"################", 9007199254740991, "9007199254740990"},
  };
  for (const UsingCase& c : cases) {
    EXPECT_EQ(PrintUsing(c.picture, c.value), c.text) << c.picture << " " << c.value;
    // The picture prepared once prints the same, after text already on the line.
    std::string line = "AB";
    AppendPrintUsing(line, UsingPicture(c.picture), c.value);
    EXPECT_EQ(line, "AB" + std::string(c.text)) << "prepared " << c.picture << " " << c.value;
  }
  // A prepared picture without a digit position prints as the picture's text does.
  std::string line;
  AppendPrintUsing(line, UsingPicture("TOTAL:"), 12.5);
  EXPECT_EQ(line, PrintUsing("TOTAL:", 12.5));
}

struct SingleUsingCase {
  const char* picture;
  float value;
  const char* text;
};

// A single prints the digits its STR$ shows, rounded half up: the typed 12.45 is the float just
// below 12.45 and still prints 12.5, as the spreadsheet's 12.45 says.
TEST(NumText, PrintUsingOfSingles) {
  const SingleUsingCase cases[] = {
      {"M:###.#%", 12.45f, "M: 12.5%"},
      {"###.##%", 2.675f, "  2.68%"},
      {"##.##%", 1.005f, " 1.01%"},
      {"###.#", -12.45f, "-12.5"},
      {"###.#", 12.44f, " 12.4"},
      {"###.##", 999.99f, "999.99"},
      {"##.#", 99.95f, "%100.0"},
      {"########", 16777217.0f, "16777220"},  // a single holds 16777216, shown as 1.677722E+07
      // the single's own value rounded to 7 digits, not the shorter digits that would read back
      // as the same single (9.35584E+09)
      {"###############", 9355839117.3f, "     9355839000"},
  };
  for (const SingleUsingCase& c : cases) {
    EXPECT_EQ(PrintUsing(c.picture, c.value), c.text) << c.picture << " " << c.value;
  }
  EXPECT_EQ(PrintUsing("HOJA: ###", 12), "HOJA:  12");  // whole numbers as they are
}

TEST(NumText, PrintUsingFillsEveryFieldOfThePicture) {
  const float pctH = 2.675f, pctI = 10;
  EXPECT_EQ(PrintUsing("UH:###.##%   IND:###.##%   GPO: ", {pctH, pctI}),
            "UH:  2.68%   IND: 10.00%   GPO: ");
  EXPECT_EQ(PrintUsing("IVA:###.##%  INC:###.##%  MC:###.##%", {16.0f, -5.5f, 0.0}),
            "IVA: 16.00%  INC: -5.50%  MC:  0.00%");
  EXPECT_EQ(PrintUsing(" SUPERCATEGORIAS: # de 10   CATEGORIAS: ## de 85   SUBCATEGORIAS: ### de 120"
                       "   PLUS: #### ",
                       {3, 12, 100, 12345}),
            " SUPERCATEGORIAS: 3 de 10   CATEGORIAS: 12 de 85   SUBCATEGORIAS: 100 de 120"
            "   PLUS: %12345 ");
  // more values than fields: the picture starts over
  EXPECT_EQ(PrintUsing("[##]", {1, 2, 3}), "[ 1][ 2][ 3]");
  EXPECT_EQ(PrintUsing("MU:###.#%   IVA:##.##%", {12.45f}), "MU: 12.5%   IVA:");
}

struct ValCase {
  const char* text;
  double value;
};

TEST(NumText, Val) {
  const ValCase cases[] = {
      {"", 0},         {"12", 12},         {"  -3.5", -3.5}, {" 1 2 3", 123},
      {"\t42\n", 42},  {"12abc", 12},      {"-3.5E2", -350}, {"1D3", 1000},
      {"1d-2", .01},   {".5", .5},         {"-.5", -.5},     {"+7", 7},
      {"- 5", -5},     {"1.2.3", 1.2},     {"1,000", 1},     {"1E", 1},
      {"1E+", 1},      {"5-", 5},          {"abc", 0},       {".", 0},
      {"-", 0},        {"&H10", 0},        {"  0012", 12},   {"35.3", 35.3},
      {"1e400", DBL_MAX}, {"-1e400", -DBL_MAX},
  };
  for (const ValCase& c : cases) {
    EXPECT_EQ(Val(c.text), c.value) << '"' << c.text << '"';
  }
  EXPECT_FALSE(std::signbit(Val("-0")));
  EXPECT_EQ(static_cast<float>(Val("35.3")), 35.3f);
}

}  // namespace
}  // namespace vkm
