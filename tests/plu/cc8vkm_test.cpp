// CC8VKM end to end: the selection and its refusals, the PLUs the range, the modifiers and the
// detail answers keep, the list, the printed catalogue and its spreadsheet, the page rule of the
// categories, the look-up window, a missing "ASC-B" and the leaving mark.
#include <algorithm>

#include "../common/headless_run.h"
#include "../reports/report_fixture.h"
#include "platform/cp437.h"

namespace vkm::testing {
namespace {

constexpr std::string_view Plus = R"(
plu 0     "SIN CLASIFICAR"     short=SINCLAS
plu 1     "ALIMENTOS"          short=ALIM
plu 12    "POLLOS"             short=POLLOS
plu 120   "MODIFICA POLLO"     short=MODPOL
plu 121   "POLLO ASADO"        short=ASADO
plu 1201  "SIN SAL"            short=SINSAL
plu 1210  "POLLO ENTERO"       short=ENTERO price=004500
plu 12101 "POLLO ENTERO GRANDE" short=PEGRANDE price=012550 price2=100 price3=999999 price4=5 vat=1 dept=0010 cat=03 class=A esp=E ref=R001 mod=1 ret=2 ign=03 ind=4 tip=5 res=16
plu 12345 ""                   short=PECHUGA price=1
plu 2     "BEBIDAS"            short=BEB
plu 21101 "COLA"               short=COLA price=001500
plu 91201 "EMPLEADOS"          short=EMPL
)";

// The keys of a whole selection: from, to, modifiers, detail, then the default spreadsheet name and
// the output mode; the list is left at once and the program ended.
std::string Selecting(std::string_view from, std::string_view to, std::string_view modifiers,
                      std::string_view detail, std::string_view mode = "1") {
  auto field = [](std::string_view text, std::size_t length) {
    return std::string(text) + (text.size() < length ? "{Enter}" : "");
  };
  return field(from, 5) + field(to, 5) + field(modifiers, 2) + field(detail, 2) + "{Enter}" +
         field(mode, 1);
}

class Cc8vkm : public ReportRun {
 protected:
  void SetUp() override {
    ReportRun::SetUp();
    BuildData(Plus);
  }
  // The PLUs of the work file the last list was built from, in their order.
  std::vector<std::string> Listed() const {
    const std::string work = WorkFile("090TST.VKM");
    std::vector<std::string> plus;
    for (std::size_t at = 0; at + 96 <= work.size(); at += 96) {
      std::string plu = work.substr(at, 5);
      plu.erase(plu.find_last_not_of(' ') + 1);
      plus.push_back(plu);
    }
    return plus;
  }
  bool AnyRow24(std::string_view text) const { return !SnapsWith(24, text).empty(); }
};

TEST_F(Cc8vkm, TheRangeModifiersAndDetailAnswersChooseThePlus) {
  struct Case {
    std::string from, to, modifiers, detail;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      // Everything but the modifiers; the PLU 0 only because the from field is empty.
      {"", "", "", "", {"0", "1", "12", "121", "1210", "12101", "12345", "2", "21101", "91201"}},
      // From 1: every PLU whose first significant digit is 1 to 9.
      {"1", "", "", "", {"1", "12", "121", "1210", "12101", "12345", "2", "21101", "91201"}},
      // From 12 to 12: the category 12, its subcategories and PLUs.
      {"12", "12", "", "", {"12", "121", "1210", "12101", "12345"}},
      {"12", "12", "SI", "", {"12", "120", "1201", "121", "1210", "12101", "12345"}},
      {"12", "12", "NO", "NO", {"12", "121", "1210"}},
      {"2", "2", "", "SI", {"2", "21101"}},
      {"99999", "", "", "", {}},
  };
  for (const Case& c : cases) {
    const std::string keys = Selecting(c.from, c.to, c.modifiers, c.detail) + "{End}{Esc}";
    EXPECT_EQ(Run("CC8VKM", c.listed.empty() ? Selecting(c.from, c.to, c.modifiers, c.detail) + "{Snap}x{Esc}" : keys), 0)
        << c.from << "-" << c.to << " " << c.modifiers << " " << c.detail;
    EXPECT_EQ(Listed(), c.listed) << c.from << "-" << c.to << " " << c.modifiers << " " << c.detail;
  }
  EXPECT_TRUE(AnyRow24(" No encontró el concepto..."_cp));
}

TEST_F(Cc8vkm, TheListShowsPricesOnlyForFiveDigitPlus) {
  // Up redraws the rows, and so the total box drawn over them at the start goes.
  EXPECT_EQ(Run("CC8VKM", Selecting("12", "12", "", "") + "{Up}{Snap}{End}{Esc}"), 0);
  const auto list = SnapWith(24, "desplazarse");
  EXPECT_EQ(At(list, 6, 2, 78),
            "  Plu       Nombre del Plu      N. Corto  Precio1  Precio2  Precio3 Iva Dept  ");
  struct Case {
    int row;
    std::string plu, name, shortName, rest;  // the rest: columns 42 to 78
  };
  const Case rows[] = {
      {8, "12   ", "POLLOS", "POLLOS", std::string(37, ' ')},
      // Four digits: no prices.
      {10, "1210 ", "POLLO ENTERO", "ENTERO", std::string(37, ' ')},
      {11, "12101", "POLLO ENTERO GRANDE", "PEGRANDE", "   125.50     1.00  9999.99  1  0010 "},
      // A blank long name stays blank in the catalogue.
      {12, "12345", "", "PECHUGA", "     0.01     0.00     0.00  0  0    "},
  };
  for (const Case& c : rows) {
    EXPECT_EQ(At(list, c.row, 3, 6), c.plu + " ") << c.plu;
    EXPECT_EQ(At(list, c.row, 9, 25), c.name + std::string(25 - c.name.size(), ' ')) << c.plu;
    EXPECT_EQ(At(list, c.row, 34, 8), c.shortName + std::string(8 - c.shortName.size(), ' '))
        << c.plu;
    EXPECT_EQ(At(list, c.row, 42, 37), c.rest) << c.plu;
  }
  EXPECT_EQ(At(list, 24, 2, 64),
            " \x18 \x19 PgDn PgUp=desplazarse  F1=generar   F10=total  End=terminar");
  // In output mode 2 the key line offers printing.
  EXPECT_EQ(Run("CC8VKM", Selecting("12", "12", "", "", "2") + "{Snap}{End}{Esc}"), 0);
  EXPECT_EQ(At(SnapWith(24, "desplazarse"), 24, 28, 13), "  F1=imprimir");
}

TEST_F(Cc8vkm, RefusedAnswersAreAskedAgain) {
  struct Case {
    std::string keys;  // up to the refusal
    int row;           // where the refused text stays
    std::string shown;
  };
  const Case cases[] = {
      {"2{Enter}12{Enter}", 8, "12999"},           // Hasta below Desde
      {"{Enter}{Enter}XX", 11, "  "},             // modifiers: asked from empty
      {"{Enter}{Enter}{Enter}si", 12, "si"},      // detail
      {"{Enter}{Enter}{Enter}{Enter}{Enter}3", 15, "3"},  // output mode
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run("CC8VKM", c.keys + "{Snap}x{Snap}"), 3) << c.keys;
    auto snaps = Snapshots();
    ASSERT_GE(snaps.size(), 3u) << c.keys;
    EXPECT_NE(Row(snaps[snaps.size() - 3], 24).find("Invalido..."), std::string::npos) << c.keys;
    // The prompt again, the refused text offered in its field.
    const int column = c.row == 15 ? 30 : 18;
    EXPECT_EQ(At(LastSnapshot(), c.row, column, static_cast<int>(c.shown.size())), c.shown)
        << c.keys;
  }
}

TEST_F(Cc8vkm, EscGoesBackAFieldAndOnHastaStartsAgainEmpty) {
  // Esc on the detail, then on the modifiers, then on Hasta: the selection starts again with an
  // empty Desde; Enter then gives 00000 again, not the earlier bound.
  EXPECT_EQ(Run("CC8VKM", "12{Enter}12{Enter}{Enter}{Esc}{Esc}{Esc}{Snap}{Enter}{Snap}{Esc}{Esc}"), 0);
  auto snaps = Snapshots();
  ASSERT_GE(snaps.size(), 3u);
  EXPECT_EQ(At(snaps[0], 7, 18, 5), "     ");
  EXPECT_EQ(At(snaps[0], 8, 18, 5), "     ");
  EXPECT_EQ(At(snaps[0], 11, 18, 2), "  ");
  EXPECT_EQ(At(snaps[1], 7, 18, 5), "00000");
  // Esc on Desde ends the program without a spreadsheet.
  EXPECT_FALSE(HasDataFile("CatPlu.CSV"));
}

TEST_F(Cc8vkm, TheInformationBoxShowsWhileAPluIsTyped) {
  EXPECT_EQ(Run("CC8VKM", "{Snap}{Enter}{Enter}{Snap}{Esc}{Esc}{Esc}"), 0);
  auto snaps = Snapshots();
  ASSERT_GE(snaps.size(), 2u);
  EXPECT_EQ(At(snaps[0], 7, 36, 42), "Esta opción imprime un catálogo de Plus.  "_cp);
  EXPECT_EQ(At(snaps[0], 11, 36, 42), "presione el icono 05insvta con el mouse   ");
  EXPECT_EQ(At(snaps[0], 24, 2, 73),
            " Imprime desde PLU.  1 a 5.  Enter=primero.  F8=consulta.  ESC=terminar. ");
  // Gone once the range is typed.
  EXPECT_EQ(At(snaps[1], 7, 36, 42), std::string(42, ' '));
  EXPECT_EQ(At(snaps[1], 7, 3, 21), "Plu inicial   \xb3" "00000\xb3");
}

TEST_F(Cc8vkm, F8ShowsTheLookUpWindowAndAsksTheFieldAgain) {
  EXPECT_EQ(Run("CC8VKM", "{F8}{Snap}{End}{Snap}{Esc}"), 0);
  auto snaps = Snapshots();
  // The window's two and the one after it.
  ASSERT_GE(snaps.size(), 3u);
  EXPECT_EQ(At(snaps[0], 7, 46, 30), "Clave   Descripción del plu   "_cp);
  EXPECT_EQ(At(snaps[0], 9, 47, 20), "0     SIN CLASIFICAR");
  // The window gives the selection screen back; the field is asked again with its box.
  EXPECT_EQ(At(snaps[1], 7, 3, 11), "Plu inicial");
  EXPECT_EQ(At(snaps[1], 9, 47, 20), std::string(20, ' '));
  EXPECT_EQ(At(snaps[2], 7, 36, 42), "Esta opción imprime un catálogo de Plus.  "_cp);
  EXPECT_EQ(At(snaps[2], 7, 18, 5), "     ");
  EXPECT_EQ(At(snaps[2], 24, 3, 18), "Imprime desde PLU.");
}

TEST_F(Cc8vkm, PrintsTheCatalogueByLevelAndExportsIt) {
  EXPECT_EQ(Run("CC8VKM", Selecting("", "", "SI", "", "2") + "{F1}{End}{Esc}"), 0);
  ExpectGoldenBytes(Printed(), "cc8vkm_catalog.prn");
  ExpectGoldenBytes(DataFile("CatPlu.CSV"), "cc8vkm_catalog.csv");
  // Leaving the list marks the report request.
  const std::string request = WorkFile("066TST.VKM");
  ASSERT_EQ(request.size(), 46u);
  EXPECT_EQ(request[33], '2');
}

TEST_F(Cc8vkm, OutputModeOneWritesOnlyTheSpreadsheet) {
  EXPECT_EQ(Run("CC8VKM", Selecting("", "", "SI", "", "1") + "{F1}{End}{Esc}"), 0);
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(DataFile("CatPlu.CSV"), ReadBytes(GoldenPath("cc8vkm_catalog.csv")));
}

TEST_F(Cc8vkm, ACategoryStartsANewPageWhenItAndTwoMoreLinesWouldNotFit) {
  for (int details : {47, 48}) {
    std::string data;
    for (int i = 1; i <= details; ++i) data += "plu " + std::to_string(11100 + i) + " \"DETALLE\"\n";
    data += "plu 2 \"BEBIDAS\"\n";
    BuildData(data);
    EXPECT_EQ(Run("CC8VKM", Selecting("", "", "", "", "2") + "{F1}{End}{Esc}"), 0);
    const std::string printed = Printed();
    const std::size_t category = printed.find("BEBIDAS");
    ASSERT_NE(category, std::string::npos);
    const long feeds = std::count(printed.begin(), printed.end(), '\f');
    EXPECT_EQ(feeds, details == 47 ? 0 : 1) << details;
    // The page is filled to line 57 when there is one page, to 56 after more.
    const std::string ending = "PLUS:   " + std::to_string(details) + " \r\n";
    const std::size_t end = printed.find(ending);
    ASSERT_NE(end, std::string::npos) << details;
    const std::string fill = printed.substr(end + ending.size());
    const long blankLines = std::count(fill.begin(), fill.end(), '\n');
    // One page: header 8 lines are not counted; 47 details, the category, an empty line and the
    // counts make 50 counted lines. Two pages: 1 counted line on the second page plus 2.
    EXPECT_EQ(blankLines, details == 47 ? 57 - 50 : 56 - 3) << details;
    fs::remove(printer());
  }
}

// "ASC-B" with the first `count` detail PLUs that are not modifiers, from 11100 up, in
// descending order so that the sort has all the work.
std::string DetailPlus(int count) {
  std::vector<int> codes;
  for (int plu = 11100; plu <= 99999 && static_cast<int>(codes.size()) < count; ++plu) {
    const std::string text = std::to_string(plu);
    if (text[1] != '0' && text[2] != '0') codes.push_back(plu);
  }
  std::string file;
  for (auto c = codes.rbegin(); c != codes.rend(); ++c) {
    const std::string plu = std::to_string(*c);
    file += "1,P" + plu + ",\"NPLU " + plu + "\",\"C" + plu + "\",12,0010,A,0020,1,0,x,x,x,x,x,x,x,x," +
            "01,02,03,04,05,06,001250,1250,,000000\r\n";
  }
  return file;
}

// More PLUs than a 16-bit count holds. The printed catalogue of such a list is measured by the
// benchmark; here the list and its spreadsheet file.
TEST_F(Cc8vkm, SeventyThousandPlusAreListedAndExported) {
  WriteBytes(data() / "ASC-B", DetailPlus(70000));
  EXPECT_EQ(Run("CC8VKM", Selecting("", "", "", "") + "{F10}{Snap}{F1}{End}{Esc}"), 0);
  const std::vector<std::string> listed = Listed();
  ASSERT_EQ(listed.size(), 70000u);
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
  EXPECT_EQ(listed.front(), "11100");
  // The total box counts every entry.
  EXPECT_EQ(At(SnapWith(11, "Total"), 12, 37, 5), "70000");

  const std::vector<std::string> rows = CrLfLines(DataFile("CatPlu.CSV"));
  ASSERT_EQ(rows.size(), 4u + 70000 + 2);
  EXPECT_EQ(rows[4].substr(0, 8), "\"11100\",");
  EXPECT_EQ(rows[4 + 69999].substr(0, 8), "\"" + listed.back() + "\",");
  EXPECT_NE(rows.back().find("\" PLUS:\",70000"), std::string::npos) << rows.back();
}

TEST_F(Cc8vkm, TheConversionRunsFirstAndAMissingAscBEndsTheProgram) {
  fs::remove(data() / "ASC-B");
  EXPECT_EQ(Run("CC8VKM", "{Snap}x"), 0);
  EXPECT_EQ(StandInNames(StandInLog(driveC())), std::vector<std::string>{"PLUVKM.BAT"});
  auto snap = BeforeLast();
  EXPECT_EQ(At(snap, 18, 30, 20), "No existe el archivo");
  EXPECT_EQ(At(snap, 19, 30, 20), "de PLUs   POS-B.    ");
  EXPECT_EQ(At(snap, 24, 3, 21), "Enter para continuar ");

  // With "POS-B" there, the conversion makes "ASC-B" before the first screen.
  WriteBytes(data() / "POS-B", "1,P21101,\"NCOLA\",\"CCOLA\",1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,001500,0,0,0\r\n");
  EXPECT_EQ(Run("CC8VKM", Selecting("", "", "", "") + "{End}{Esc}"), 0);
  EXPECT_EQ(Listed(), std::vector<std::string>{"21101"});
}

}  // namespace
}  // namespace vkm::testing
