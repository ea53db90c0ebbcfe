// CC1VKM end to end: the selection screen and its refusals, the list and its paging, the report
// run on paper and in the spreadsheet file, the recipe-viewer hand-over and the leaving mark.
#include <cstring>
#include <regex>

#include "report_fixture.h"

namespace vkm::testing {
namespace {

// Seven concepts of group 01 that together take every branch of the breakdown, and one of
// group 02. "PAN DULCE" is worked out by hand below.
constexpr std::string_view Kitchen = R"(
ingredient 1-01-0002 "HARINA" unit=KG price=3
ingredient 1-01-0003 "AZUCAR" unit=KG price=1.5
ingredient 1-01-0004 ACEITE"EXTRA" unit=LT price=2
ingredient 2-01-0002 "COCINERO" unit=HR price=50
ingredient 3-01-0002 "HORNO" unit=HR price=4
basic 4-01-0002 "MASA BASE" unit=KG
  1-01-0003 2
concept 6-01-0001 "PANADERIA" unit=PZA group=A
concept 6-01-0002 "PAN DULCE" unit=PZA group=A labour=10
  raw 1-01-0002 2 waste=5
  raw 4-01-0002 1
  raw 1-01-0009 1
  labour 2-01-0002 1
  equipment 3-01-0002 0.5
concept 6-01-0003 "GALLETA" unit=*PZA group=B labour=20
  raw 1-01-0002 1 waste=150
concept 6-01-0004 "TE" unit=TAZA group=B
  raw 1-01-0003 1
concept 6-01-0005 PAY"DE"LIMON line3="CON MERENGUE" unit=REB group=A
  raw 1-01-0004 0.25
  labour 2-01-0002 0.1
concept 6-01-0006 "VACIO" unit=PZA group=A
concept 6-01-0007 "GRANEL" unit=KG group=A
  raw 1-01-0003 1500
  raw 1-01-0003 123456.5
concept 6-02-0002 "SOPA" unit=PLA group=C
  raw 1-01-0003 0.5
)";

// Desde 6010002, Hasta 6010040 (seven digits end each field), every group.
constexpr std::string_view GroupOne = "60100026010040{Enter}";

class Cc1vkm : public ReportRun {};

// ---- selection ---------------------------------------------------------------------------

TEST_F(Cc1vkm, EscOnDesdeEndsTheProgram) {
  BuildData(Kitchen);
  EXPECT_EQ(Run("CC1VKM", "{Esc}"), 0);
  EXPECT_FALSE(HasDataFile("ConAna.CSV"));
}

TEST_F(Cc1vkm, WholeCatalogueByDefault) {
  BuildData(Kitchen);
  EXPECT_EQ(Run("CC1VKM", "{Enter}{Enter}{Snap}"), 3);
  auto snap = BeforeLast();
  EXPECT_NE(Row(snap, 7).find("6010001"), std::string::npos);
  EXPECT_NE(Row(snap, 7).find("PRIMERO"), std::string::npos);
  // 3 groups of 40 concepts: the last code is kind 6, group 03, item 0040.
  EXPECT_NE(Row(snap, 8).find("6030040"), std::string::npos);
  EXPECT_NE(Row(snap, 8).find("ULTIMO"), std::string::npos);
  EXPECT_NE(Row(snap, 24).find("Grupo para consulta."), std::string::npos);
}

// Each refused value shows "Invalido..." and waits for a key; the script ends there.
TEST_F(Cc1vkm, RefusedValues) {
  BuildData(Kitchen);
  struct Case {
    const char* what;
    const char* keys;
  };
  const Case cases[] = {
      {"Desde group beyond the limits", "6990002"},
      {"Desde of another kind", "4010002"},
      {"Hasta below Desde", "60100056010002"},
      {"a file name starting with a blank", "{Enter}{Enter}{Enter} X{Enter}"},
      {"a DOS device as file name", "{Enter}{Enter}{Enter}PRN{Enter}"},
      {"a path as file name", "{Enter}{Enter}{Enter}..\\X{Enter}"},
      {"a dot in the file name", "{Enter}{Enter}{Enter}A.B{Enter}"},
      {"output mode 3", "{Enter}{Enter}{Enter}{Enter}3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run("CC1VKM", c.keys), 3);
    EXPECT_NE(Row(LastSnapshot(), 24).find("Invalido..."), std::string::npos);
  }
  // Nothing was written for any of them.
  for (const auto& entry : fs::directory_iterator(data())) {
    EXPECT_NE(entry.path().extension(), ".CSV") << entry.path();
  }
}

TEST_F(Cc1vkm, AcceptedValues) {
  BuildData(Kitchen);
  // Hasta equal to Desde, an empty slot as bound, item 0001, F10 on Hasta, a one-letter name.
  struct Case {
    const char* what;
    const char* keys;
    const char* row7;
    const char* row8;
  };
  const Case cases[] = {
      {"Hasta equal to Desde", "60100036010003", "GALLETA", "GALLETA"},
      {"F10 on Hasta", "6010004{F10}", "TE", "TE"},
      {"item 0001 and an empty slot", "60100016010039", "PANADERIA", "        "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run("CC1VKM", std::string(c.keys) + "{Snap}"), 3);
    auto snap = BeforeLast();
    EXPECT_NE(Row(snap, 7).find(c.row7), std::string::npos) << Row(snap, 7);
    EXPECT_NE(Row(snap, 8).find(c.row8), std::string::npos) << Row(snap, 8);
    EXPECT_NE(Row(snap, 24).find("Grupo para consulta."), std::string::npos);
  }
  EXPECT_EQ(Run("CC1VKM", "{Enter}{Enter}{Enter}Q{Enter}{Snap}"), 3);
  EXPECT_NE(Row(BeforeLast(), 14).find("Q     .CSV"), std::string::npos);
  EXPECT_NE(Row(BeforeLast(), 24).find("Solo generar archivo"), std::string::npos);
}

TEST_F(Cc1vkm, EscOnHastaStartsAgainEmpty) {
  BuildData(Kitchen);
  // Down the fields to the output mode, back up with Esc to Hasta, and Esc there.
  EXPECT_EQ(Run("CC1VKM", "{Enter}{Enter}AXYZ{Enter}{Esc}{Esc}{Esc}{Esc}{Snap}"), 3);
  auto snap = BeforeLast();
  EXPECT_EQ(Row(snap, 7).find("6010001"), std::string::npos);
  EXPECT_NE(Row(snap, 24).find("Concepto desde donde"), std::string::npos);
  // The file name is the default again: Enter through to the list keeps "ConAna".
  EXPECT_EQ(Run("CC1VKM", "{Enter}{Enter}AXYZ{Enter}{Esc}{Esc}{Esc}{Esc}"
                          "{Enter}{Enter}{Enter}{Enter}{Enter}{F1}{End}{Esc}"),
            0);
  EXPECT_TRUE(HasDataFile("ConAna.CSV"));
  EXPECT_FALSE(HasDataFile("XYZ.CSV"));
}

// The export notice stands on the selection screen while the spreadsheet name is typed; once the
// name is given the screen as it was before the notice comes back, with the name in its field.
TEST_F(Cc1vkm, TheExportNoticeStandsWhileTheNameIsAsked) {
  BuildData(Kitchen);
  EXPECT_EQ(Run("CC1VKM", "{Enter}{Enter}{Snap}{Enter}{Snap}Q{Enter}{Snap}"), 3);
  const auto before = SnapWith(24, "Grupo para consulta.");
  const auto asking = SnapsWith(24, "Nombre del archivo en excel.");
  ASSERT_FALSE(asking.empty());
  const auto& asked = asking.back();  // the notice ends with a snapshot of its own before it
  const auto after = SnapWith(24, "Solo generar archivo de excel");

  std::string line;
  for (int i = 0; i < 30; ++i) line += "─";
  const std::vector<std::string> notice = {
      "┌" + line + "┐",
      "│ El sistema creará el archivo │",
      "│ en \\POS, y podrá importarlo  │",
      "│ a EXCEL.                     │",
      "└" + line + "┘",
  };
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    if (row >= 16 && row <= 20) {
      EXPECT_EQ(ScreenCells(Row(asked, row), 47, 32), notice[static_cast<std::size_t>(row - 16)]);
      EXPECT_EQ(ScreenCells(Row(asked, row), 1, 46), ScreenCells(Row(before, row), 1, 46));
      EXPECT_EQ(ScreenCells(Row(asked, row), 79, 2), ScreenCells(Row(before, row), 79, 2));
    } else if (row == 14) {  // the name's field
      EXPECT_EQ(ScreenCells(Row(asked, row), 14, 10), "ConAna.CSV");
      EXPECT_EQ(ScreenCells(Row(after, row), 14, 10), "Q     .CSV");
      for (const auto* snap : {&asked, &after}) {
        EXPECT_EQ(ScreenCells(Row(*snap, row), 1, 13), ScreenCells(Row(before, row), 1, 13));
        EXPECT_EQ(ScreenCells(Row(*snap, row), 24, 57), ScreenCells(Row(before, row), 24, 57));
      }
    } else if (row != 24) {
      EXPECT_EQ(Row(asked, row), Row(before, row));
    }
    if (row != 14 && row != 24) EXPECT_EQ(Row(after, row), Row(before, row));
  }
}

TEST_F(Cc1vkm, F8HandsTheFieldPositionToThePickList) {
  BuildData(Kitchen);
  Run("CC1VKM", "{F8}{Esc}");
  const std::string request = WorkFile("055TST.VKM");
  ASSERT_EQ(request.size(), 28u);
  int16_t row, column, status;
  std::memcpy(&row, request.data(), 2);
  std::memcpy(&column, request.data() + 2, 2);
  std::memcpy(&status, request.data() + 8, 2);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(column, 23);
  // The pick list's answer is taken only with status 1; otherwise the field is asked again.
  if (status == 1) GTEST_SKIP() << "a pick list answered";
  EXPECT_NE(Row(LastSnapshot(), 24).find("Concepto desde"), std::string::npos);
}

// ---- list --------------------------------------------------------------------------------

std::string Concepts(int n) {
  std::string body = "ingredient 1-01-0002 \"HARINA\" unit=KG price=3\n";
  for (int i = 1; i <= n; ++i) {
    char line[128];
    // Descriptions sort in the order of i; the codes run backwards so the sort shows.
    std::snprintf(line, sizeof line, "concept 6-02-%04d \"CONCEPTO %02d\" unit=PZA group=A\n  raw 1-01-0002 1\n",
                  40 - i + 1, i);
    body += line;
  }
  return body;
}

std::string CodeOf(int i) {
  char code[16];
  std::snprintf(code, sizeof code, "602%04d", 40 - i + 1);
  return code;
}

TEST_F(Cc1vkm, EmptyListSaysSoAndReturnsToTheSelection) {
  BuildData(Concepts(0));
  EXPECT_EQ(Run("CC1VKM", "{Enter}{Enter}{Enter}{Enter}{Enter}"), 3);
  EXPECT_NE(Row(LastSnapshot(), 24).find(" No encontró el concepto..."), std::string::npos);
  EXPECT_EQ(Run("CC1VKM", "{Enter}{Enter}{Enter}{Enter}{Enter}x{Snap}"), 3);
  EXPECT_NE(Row(BeforeLast(), 24).find("Concepto desde donde"), std::string::npos);
  // Only the first concept of a group (item 0001) in the range: nothing listed either.
  BuildData(Concepts(0) + "concept 6-01-0001 \"GRUPO\" unit=PZA group=A\n  raw 1-01-0002 1\n");
  EXPECT_EQ(Run("CC1VKM", "{Enter}{Enter}{Enter}{Enter}{Enter}"), 3);
  EXPECT_NE(Row(LastSnapshot(), 24).find(" No encontró el concepto..."), std::string::npos);
}

// The highlighted concept is what F9 hands over; the first row shows the top of the page.
TEST_F(Cc1vkm, Paging) {
  struct Case {
    int n;
    const char* keys;
    int top;      // concept shown on row 8
    int current;  // the highlighted concept
  };
  const Case cases[] = {
      {1, "", 1, 1},
      {1, "{Down}{Up}{Up}", 1, 1},
      {14, "", 1, 14},
      {14, "{PgDn}", 1, 14},
      {15, "", 1, 14},
      {15, "{Down}", 2, 15},
      {15, "{Down}{Down}{Enter}", 2, 15},
      {15, "{PgDn}", 2, 15},
      {29, "{PgDn}", 15, 28},
      {29, "{PgDn}{PgDn}", 16, 29},
      {29, "{PgDn}{PgDn}{PgUp}", 2, 2},
      {29, "{PgDn}{PgDn}{PgUp}{Up}{Up}", 1, 1},
      {29, "{PgUp}{Down}{Down}", 1, 3},
      {29, "{Up}{Up}", 1, 12},
  };
  int built = -1;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " concepts, keys " + c.keys);
    if (built != c.n) {
      fs::remove_all(data());
      BuildData(Concepts(c.n));
      built = c.n;
    }
    EXPECT_EQ(Run("CC1VKM", std::string("{Enter}{Enter}{Enter}{Enter}{Enter}") + c.keys +
                                "{F9}x{Snap}{End}{Esc}"),
              0);
    const std::string request = DataFile("CONFFF.VKM");
    ASSERT_EQ(request.size(), 248u);
    EXPECT_EQ(request.substr(0, 7), CodeOf(c.current));
    EXPECT_NE(Row(BeforeLast(), 8).find(CodeOf(c.top)), std::string::npos) << Row(BeforeLast(), 8);
  }
}

TEST_F(Cc1vkm, TotalBoxShowsTheCount) {
  BuildData(Concepts(15));
  EXPECT_EQ(Run("CC1VKM", "{Enter}{Enter}{Enter}{Enter}{Enter}{Snap}{Down}{Snap}{F10}{Snap}{End}{Esc}"), 0);
  auto snaps = Snapshots();
  ASSERT_GE(snaps.size(), 3u);
  auto findTotal = [](const std::vector<std::string>& s) {
    return Row(s, 12).find("│     15   │") != std::string::npos;
  };
  EXPECT_TRUE(findTotal(snaps[snaps.size() - 4]));
  EXPECT_FALSE(findTotal(snaps[snaps.size() - 3]));  // the redraw covers it
  EXPECT_TRUE(findTotal(snaps[snaps.size() - 2]));
  EXPECT_NE(Row(snaps[snaps.size() - 4], 24).find("F1=imprimir  F9=receta  F10=total  End=terminar"),
            std::string::npos);
}

// ---- report run --------------------------------------------------------------------------

// Three concepts fit on one page, which ends with blank lines up to line 57.
TEST_F(Cc1vkm, OnePageReport) {
  BuildData(Kitchen);
  EXPECT_EQ(Run("CC1VKM", "60100026010004{Enter}{Enter}{Enter}{F1}{End}{Esc}"), 0);
  const std::string printed = Printed();
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 0);
  ExpectGoldenBytes(printed, "one_page.prn");
  ExpectGoldenBytes(DataFile("ConAna.CSV"), "one_page.csv");
}

// A print spooler that takes the job and fails (a stopped queue): after the printer message and
// a key the whole job goes to it again, byte for byte what a normal run prints.
TEST_F(Cc1vkm, APrintCommandThatFailedGetsTheWholeReportAgainAfterTheKey) {
  BuildData(Kitchen);
  UseSpoolerThatFailsOnce();
  EXPECT_EQ(Run("CC1VKM", "60100026010004{Enter}{Enter}{Enter}{F1}{Snap}k{End}{Esc}"), 0);
  EXPECT_NE(ToCp437(Row(SnapWith(24, "Verifique el impresor"), 24)).find("Verifique el impresor..."),
            std::string::npos);
  ExpectGoldenBytes(Spooled(1), "one_page.prn");
  ExpectGoldenBytes(Spooled(2), "one_page.prn");
  EXPECT_FALSE(SpooledAt(3));
}

// The six concepts of group 01 take two pages: the second begins with a form feed and the
// report ends with blank lines up to line 56.
TEST_F(Cc1vkm, TwoPageReport) {
  BuildData(Kitchen);
  EXPECT_EQ(Run("CC1VKM", std::string(GroupOne) + "LARGO{Enter}{Enter}{F1}{End}{Esc}"), 0);
  const std::string printed = Printed();
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 1);
  ExpectGoldenBytes(printed, "two_pages.prn");
  ExpectGoldenBytes(DataFile("LARGO.CSV"), "two_pages.csv");
}

// "PAN DULCE" by hand, with tool use 10 %, indirect costs 20 % and I.V.A. 16 %:
//   raw:    HARINA 2 x 3.00 with 5 % waste = 6.30; MASA BASE 1 x (2 x 1.50) = 3.00; the missing
//           ingredient 1-01-0009 leaves no line. Subtotal 9.30, I.V.A. 1.488, total 10.788.
//   labour: COCINERO 1 x 50 = 50; supervision 10 % = 5; tool use 10 % = 5; total 60.
//   equipment: HORNO 0.5 x 4 = 2.
//   direct cost 72.788; indirect 20 % = 14.5576; unit cost 87.3456.
// Amounts are written with the 16 digits of a double: 6.3 + 3 is the double just above 9.3 and
// 72.788 + 14.5576 the one just below 87.3456.
TEST_F(Cc1vkm, BreakdownWorkedByHand) {
  BuildData(Kitchen);
  EXPECT_EQ(Run("CC1VKM", "60100026010002{Enter}{Enter}1{F1}{End}{Esc}"), 0);
  const auto lines = CrLfLines(DataFile("ConAna.CSV"));
  const std::string blank43(43 - 6, ' ');
  const std::vector<std::string> expected = {
      R"("","","CONCEPTOS ANALITICO","","","","","","","05-Mar-1993")",
      R"("","RESTAURANTE DE PRUEBA")",
      R"("SISTEMA DE COSTOS","",""," GPO:"," ","","","","","ANALITICO")",
      R"("CONCEPTO","INSUMO","DESCRIPCION","G","VOLUMEN","UNID","COSTO","%DESP","TOTAL","COSTO DIRECTO")",
      R"("")",
      "\"6-01-0002\",\"PAN DULCE" + std::string(55, ' ') + "\",\"\",\"A\",4,\"PZA \",\"\",\"\",\"\",\"\"",
      "\"\",\"1-01-0002\",\"HARINA" + std::string(37, ' ') + "\",\"\",2,\"KG  \",3,5,6.3,\"\"",
      "\"\",\"4-01-0002\",\"MASA BASE" + std::string(28, ' ') + "\",\"\",1,\"KG  \",3,0,3,\"\"",
      R"("","","","","","Subtotal de Materia Prima :","","","",9.3)",
      R"("","","","","","I.V.A ",16,"%","",1.488)",
      R"("","","","","","   >>> TOTAL MATERIA PRIMA:","","","",10.788)",
      "\"\",\"2-01-0002\",\"COCINERO" + std::string(35, ' ') + "\",\"\",1,\"HR  \",50,0,50,\"\"",
      R"("","","","","","Subtotal de Mano de Obra    :","","","",50)",
      R"("","","","","",10," % Mando Intermedio :","","",5)",
      R"("","","","","",10," % Uso Herramienta  :","","",5)",
      R"("","","","","","   >>> TOTAL MANO DE OBRA :","","","",60)",
      "\"\",\"3-01-0002\",\"HORNO" + std::string(38, ' ') + "\",\"\",.5,\"HR  \",4,0,2,\"\"",
      R"("","","","","","   >>> TOTAL EQUIPO       :","","","",2)",
      R"("","","","","","   +++ COSTO DIRECTO     :","","","",72.788)",
      R"("","","","","",20," % Indirectos :","","",14.5576)",
      R"("","","","","","   *** COSTO UNITARIO     :","","","",87.34559999999999)",
      R"("")",
      R"(" TOTAL:",1,"Conceptos")",
  };
  EXPECT_EQ(lines, expected);
  // Output mode "1": nothing at all reaches the printer.
  EXPECT_TRUE(Printed().empty());
}

// Amounts below .1 that take the 16 digits of a double are written in plain decimal, never in
// the exponent form (6.300000250339508D-02) that a spreadsheet reads as text.
TEST_F(Cc1vkm, SmallAmountsAreWrittenInPlainDecimal) {
  BuildData(R"(
ingredient 1-01-0003 "SAL" unit=KG price=0.7
concept 6-01-0002 "PIZCA" unit=PZA group=A
  raw 1-01-0003 0.09
  raw 1-01-0003 0.0001
)");
  EXPECT_EQ(Run("CC1VKM", "60100026010002{Enter}{Enter}1{F1}{End}{Esc}"), 0);
  const auto lines = CrLfLines(DataFile("ConAna.CSV"));
  ASSERT_GE(lines.size(), 9u);
  const std::string sal = "\"\",\"1-01-0003\",\"SAL" + std::string(40, ' ') + "\",\"\",";
  EXPECT_EQ(lines[6], sal + ".09,\"KG  \",.7,0,.06300000250339508,\"\"");
  EXPECT_EQ(lines[7], sal + ".0001,\"KG  \",.7,0,.00006999999823165125,\"\"");
  const std::regex exponent("[0-9.][DE][-+]?[0-9]");
  for (const std::string& line : lines) EXPECT_FALSE(std::regex_search(line, exponent)) << line;
}

// A quantity too wide for its picture is printed in full after a "%"; the unit then follows it
// on the same line, and the rest of the line keeps its positions.
TEST_F(Cc1vkm, ValueTooWideForItsColumnKeepsTheLine) {
  BuildData(R"(
ingredient 1-01-0003 "AZUCAR" unit=KG price=1.5
concept 6-01-0002 "A GRANEL" unit=KG group=A
  raw 1-01-0003 123456789
)");
  EXPECT_EQ(Run("CC1VKM", "60100026010002{Enter}{Enter}{Enter}{F1}{End}{Esc}"), 0);
  const std::string printed = Printed();
  const std::string esc4 = "\x1b!\x04";
  const size_t at = printed.find(esc4 + std::string(9, ' ') + "1-01-0003");
  ASSERT_NE(at, std::string::npos);
  const std::string line = printed.substr(at, printed.find("\r\n", at) - at);
  // The single nearest 123456789 is 123456792, shown to a single's 7 digits: positions 69 to
  // 78, the unit from 79.
  EXPECT_EQ(line.substr(68, 14), "%123456800KG  ");
  EXPECT_EQ(line.substr(82, 12), "      1.5000");
}

TEST_F(Cc1vkm, OutputModeOneWritesTheSameSpreadsheet) {
  BuildData(Kitchen);
  EXPECT_EQ(Run("CC1VKM", std::string(GroupOne) + "{Enter}{Enter}{F1}{End}{Esc}"), 0);
  const std::string printedMode2 = DataFile("ConAna.CSV");
  fs::remove(printer());
  EXPECT_EQ(Run("CC1VKM", std::string(GroupOne) + "{Enter}1{Snap}{F1}{End}{Esc}"), 0);
  EXPECT_EQ(DataFile("ConAna.CSV"), printedMode2);
  EXPECT_FALSE(fs::exists(printer()) && fs::file_size(printer()) > 0);
  EXPECT_NE(Row(Snapshots()[Snapshots().size() - 2], 24).find("F1=generar   F9=receta"), std::string::npos);
}

TEST_F(Cc1vkm, QuoteInADescriptionStaysInsideItsItem) {
  BuildData(Kitchen);
  EXPECT_EQ(Run("CC1VKM", "60100056010005{Enter}{Enter}1{F1}{End}{Esc}"), 0);
  const auto lines = CrLfLines(DataFile("ConAna.CSV"));
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[5].substr(0, 30), "\"6-01-0005\",\"PAY\"\"DE\"\"LIMON   ");
  EXPECT_EQ(lines[6], "\"\",\"" + std::string(64, ' ').replace(0, 12, "CON MERENGUE") + "\"");
  EXPECT_EQ(lines[7].substr(0, 31), "\"\",\"1-01-0004\",\"ACEITE\"\"EXTRA\"\"");
}

// ---- recipe viewer and leaving -----------------------------------------------------------

TEST_F(Cc1vkm, F9WritesTheRecipeViewRequest) {
  BuildData(Kitchen);
  // The list holds GALLETA, GRANEL, PAN DULCE, PAY"DE"LIMON, TE, VACIO: the highlight starts on
  // the last row; F1 reads every record, and F9 still hands over the highlighted one.
  EXPECT_EQ(Run("CC1VKM", std::string(GroupOne) + "{Enter}1{Up}{F1}{F9}x{End}{Esc}"), 0);
  const std::string r = DataFile("CONFFF.VKM");
  ASSERT_EQ(r.size(), 248u);
  EXPECT_EQ(r.substr(0, 7), "6010004");
  EXPECT_EQ(r.substr(7, 192), "TE" + std::string(190, ' '));
  EXPECT_EQ(r.substr(199, 1), "B");
  EXPECT_EQ(r.substr(200, 4), "TAZA");
  double zero = 1;
  std::memcpy(&zero, r.data() + 204, 8);
  EXPECT_EQ(zero, 0.0);
  EXPECT_EQ(r.substr(212, 12), "INSUMTST.VKM");
  const int16_t limits[12] = {1, 20, 1, 10, 1, 10, 1, 10, 3, 40, 1, 10};
  EXPECT_EQ(std::memcmp(r.data() + 224, limits, 24), 0);
}

TEST_F(Cc1vkm, LeavingTheListMarksTheRequest) {
  BuildData(Kitchen);
  ASSERT_FALSE(fs::exists(driveC() / "066TST.VKM"));
  EXPECT_EQ(Run("CC1VKM", std::string(GroupOne) + "{Enter}{Enter}c{Snap}{Esc}"), 0);
  std::string request = WorkFile("066TST.VKM");
  ASSERT_EQ(request.size(), 46u);
  EXPECT_EQ(request[33], '2');
  // The selection comes back empty, with the default file name.
  auto snap = BeforeLast();
  EXPECT_EQ(Row(snap, 7).find("6010002"), std::string::npos);
  EXPECT_NE(Row(snap, 24).find("Concepto desde donde"), std::string::npos);
  // An existing request keeps every other byte.
  request.replace(0, 7, "5010001");
  request[33] = '1';
  WriteBytes(driveC() / "066TST.VKM", request);
  EXPECT_EQ(Run("CC1VKM", std::string(GroupOne) + "{Enter}{Enter}{End}{Esc}"), 0);
  std::string after = WorkFile("066TST.VKM");
  request[33] = '2';
  EXPECT_EQ(after, request);
}

}  // namespace
}  // namespace vkm::testing
