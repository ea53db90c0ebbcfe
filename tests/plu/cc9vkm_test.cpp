// CC9VKM end to end: the PLUs the link type and the fixed drops keep, the recipes found through
// the PLU index with the duplicate links, the list, the printed catalogue and its spreadsheet,
// F9 and the linking program, a missing "ASC-B" and the leaving mark.
#include <algorithm>

#include "../common/headless_run.h"
#include "../reports/report_fixture.h"
#include "platform/cp437.h"

namespace vkm::testing {
namespace {

// Concept record n of the test limits (3 groups of 40) is (group - 1) x 40 + item.
constexpr std::string_view Data = R"(
concept 6-01-0002 "POLLO CON ARROZ ROJO" unit=ORD
concept 6-01-0003 "CHILAQUILES VERDES CON CREMA Y QUESO" unit=ORD
concept 6-01-0004 "SOPA DE TORTILLA" unit=ORD
concept 6-01-0005 "SOPA DEL DIA" unit=ORD
concept 6-02-0001 "SOPA AZTECA" unit=ORD
concept 6-01-0009 "BORRADO" unit=ORD status=255
plu 1     "ALIMENTOS"             short=ALIM
plu 112   "POLLO"                 short=POLLO
plu 1120  "POLLO FRITO"           short=POLLOFR
plu 11201 "POLLO CON ARROZ ROJO"  short=POLLOARR price=014500 price2=1250 vat=1 dept=0010 cat=03 class=A esp=E ref=R001
plu 11202 "CHILAQUILES"           short=CHILAQ
plu 11204 ""                      short=SOPADIA
plu 11207 "SOPAS"                 short=SOPAS price=003000
plu 10501 "SIN CEBOLLA"           short=SINCEB
plu 91201 "EMPLEADOS"             short=EMPL
plu 11203 "SOPA FRIA"             short=*SOPA
plu 11205 "REFRESCO"              short=REFR cat=4
plu 11206 "CERVEZA"               short=CERV cat=05
plulink 6-01-0002 11201
plulink 6-01-0003 11201
plulink 6-01-0009 11202
plulink 6-01-0004 11207
plulink 6-01-0005 11207
plulink 6-02-0001 11207
)";

// The keys of a whole selection: from, to, the link type, the default spreadsheet name and the
// output mode.
std::string Selecting(std::string_view from, std::string_view to, std::string_view type,
                      std::string_view mode = "1") {
  auto field = [](std::string_view text, std::size_t length) {
    return std::string(text) + (text.size() < length ? "{Enter}" : "");
  };
  return field(from, 5) + field(to, 5) + field(type, 1) + "{Enter}" + field(mode, 1);
}

class Cc9vkm : public ReportRun {
 protected:
  void SetUp() override {
    ReportRun::SetUp();
    BuildData(Data);
  }
  // The entries of the last list as "PLU code D", sorted (equal PLUs come in the sort's order).
  std::vector<std::string> Listed() const {
    const std::string work = WorkFile("091TST.VKM");
    std::vector<std::string> entries;
    for (std::size_t at = 0; at + 168 <= work.size(); at += 168) {
      std::string entry = work.substr(at, 5) + " " + work.substr(at + 94, 7) + " " +
                          work.substr(at + 165, 1);
      entry.erase(entry.find_last_not_of(' ') + 1);
      entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }
};

TEST_F(Cc9vkm, TheLinkTypeChoosesThePlusAndDuplicatesAreMarked) {
  struct Case {
    std::string from, to, type;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      // All: the categories too; a PLU linked to two recipes twice, to three recipes three
      // times. Modifiers, PLUs beginning with 9, categories 4 and 5 and short names beginning
      // with "*" never. The link to an empty slot is not in the index: the PLU has no recipe.
      {"", "", "",
       {"1", "112", "1120", "11201 6010002", "11201 6010003 D", "11202", "11204",
        "11207 6010004", "11207 6010005 D", "11207 6020001 D"}},
      {"", "", "3",
       {"1", "112", "1120", "11201 6010002", "11201 6010003 D", "11202", "11204",
        "11207 6010004", "11207 6010005 D", "11207 6020001 D"}},
      {"", "", "1",
       {"11201 6010002", "11201 6010003 D", "11207 6010004", "11207 6010005 D",
        "11207 6020001 D"}},
      // Without a recipe: only PLUs of four and five digits.
      {"", "", "2", {"1120", "11202", "11204"}},
      // From 1120 (11200) to 11202: the subcategory 112 has the range value 11200.
      {"1120", "11202", "3", {"112", "1120", "11201 6010002", "11201 6010003 D", "11202"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run("CC9VKM", Selecting(c.from, c.to, c.type) + "{End}{Esc}"), 0) << c.type;
    std::vector<std::string> expected = c.listed;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listed(), expected) << c.from << "-" << c.to << " type " << c.type;
  }
}

TEST_F(Cc9vkm, WithoutAnyLinkEveryPluIsOneWithoutRecipe) {
  fs::remove(data() / "COLCCTST.VKM");
  EXPECT_EQ(Run("CC9VKM", Selecting("", "", "1") + "{Snap}x{Esc}"), 0);
  EXPECT_TRUE(Listed().empty());
  EXPECT_NE(SnapWith(24, " No encontró el concepto..."_cp).size(), 0u);
  EXPECT_EQ(Run("CC9VKM", Selecting("", "", "2") + "{End}{Esc}"), 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"1120", "11201", "11202", "11204", "11207"}));
}

TEST_F(Cc9vkm, TheListShowsTheRecipeAndTheMark) {
  EXPECT_EQ(Run("CC9VKM", Selecting("", "", "3") + "{Up}{Snap}{End}{Esc}"), 0);
  const auto list = SnapWith(24, "desplazarse");
  EXPECT_EQ(At(list, 2, 17, 6), "Tipo:3");
  EXPECT_EQ(At(list, 6, 2, 78),
            "  Plu       Nombre del Plu      Concept   Nombre del concepto     Precio1 Iva ");
  EXPECT_EQ(At(list, 8, 3, 76), "1     ALIMENTOS" + std::string(61, ' '));
  // The first recipe of a PLU and a further one.
  // PLU, mark, name, code, description, price 1, I.V.A., mark: columns 3, 8, 9, 34, 42, 67,
  // 77 and 78.
  const std::string name = "POLLO CON ARROZ ROJO    ";
  EXPECT_EQ(At(list, 11, 3, 76), "11201 " + name + " 6010002 " + name + "   145.00  1 ");
  EXPECT_EQ(At(list, 12, 3, 76),
            "11201*" + name + " 6010003 CHILAQUILES VERDES CON C   145.00  1D");
  EXPECT_NE(Row(list, 24).find(
                " ↑ ↓ PgDn PgUp=desplazarse  F1=generar   F9=asociar  F10=total  End=terminar"),
            std::string::npos);
}

TEST_F(Cc9vkm, TheLinkTypeIsRefusedOutsideOneToThree) {
  EXPECT_EQ(Run("CC9VKM", "{Enter}{Enter}4{Snap}x{Snap}"), 3);
  auto snaps = Snapshots();
  ASSERT_GE(snaps.size(), 3u);
  EXPECT_NE(Row(snaps[snaps.size() - 3], 24).find("Invalido..."), std::string::npos);
  EXPECT_NE(Row(LastSnapshot(), 24).find(" Tipo: 1=Con concepto asignado"), std::string::npos);
  // The information box of this catalogue was shown while the range was typed.
  EXPECT_EQ(Run("CC9VKM", "{Snap}{Esc}"), 0);
  EXPECT_EQ(At(Snapshots().at(0), 11, 35, 43), "duplicados (asignado a mas de un concepto).");
}

TEST_F(Cc9vkm, PrintsTheCatalogueWithItsDuplicatesAndExportsIt) {
  EXPECT_EQ(Run("CC9VKM", Selecting("", "", "3", "2") + "{F1}{End}{Esc}"), 0);
  ExpectGoldenBytes(Printed(), "cc9vkm_catalog.prn");
  ExpectGoldenBytes(DataFile("CatPlc.CSV"), "cc9vkm_catalog.csv");
  const std::string request = WorkFile("066TST.VKM");
  ASSERT_EQ(request.size(), 46u);
  EXPECT_EQ(request[33], '2');
  // Output mode 1: the same spreadsheet, nothing printed.
  fs::remove(printer());
  EXPECT_EQ(Run("CC9VKM", Selecting("", "", "3", "1") + "{F1}{End}{Esc}"), 0);
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(DataFile("CatPlc.CSV"), ReadBytes(GoldenPath("cc9vkm_catalog.csv")));
}

TEST_F(Cc9vkm, F9LinksAPluAndTheListSaysItMustBeBuiltAgain) {
  // 6-01-0004 gets 11204 in the linking program; the list keeps its old entries.
  EXPECT_EQ(Run("CC9VKM", Selecting("11204", "11204", "3") + "{F9}6010004112041{Esc}{Snap}{End}" +
                              Selecting("11204", "11204", "3") + "{Snap}{End}{Esc}"),
            0);
  const auto after = SnapWith(9, "Usted modific");
  EXPECT_EQ(At(after, 9, 33, 14), "Usted modificó"_cp);
  EXPECT_EQ(At(after, 10, 33, 14), "Debe volver a ");
  EXPECT_EQ(Listed(), std::vector<std::string>{"11204 6010004"});
  const auto log = StandInNames(StandInLog(driveC()));
  EXPECT_EQ(std::count(log.begin(), log.end(), "PLUVKM.BAT"), 1);

  // Leaving the linking program without a change shows no box.
  EXPECT_EQ(Run("CC9VKM", Selecting("11204", "11204", "3") + "{F9}{Esc}{Snap}{End}{Esc}"), 0);
  EXPECT_EQ(At(SnapWith(9, "Usted modific"), 9, 33, 14), "");
}

// A kitchen of 980 recipes, each linked to a PLU of its own.
std::string ManyLinks() {
  std::string body = "company \"RESTAURANTE DE PRUEBA\"\n"
                     "limits raw=1x20 labour=1x10 equipment=1x10 basic=1x10 superbasic=1x10 "
                     "concept=10x100\n"
                     "date 05 Mar 93\n"
                     "files INSUMTST.VKM EMPRETST.VKM BASICTST.VKM CONCETST.VKM DATO5TST.VKM "
                     "SUPERTST.VKM\n"
                     "percentages tool=10 indirect=20 vat=16\n";
  for (int i = 0; i < 980; ++i) {
    char code[16], plu[8];
    std::snprintf(code, sizeof code, "6-%02d-%04d", i / 98 + 1, i % 98 + 1);
    // 1, two digits 1 to 9 (no modifier), two digits.
    std::snprintf(plu, sizeof plu, "1%d%d%02d", i / 100 / 9 + 1, i / 100 % 9 + 1, i % 100);
    body += std::string("concept ") + code + " \"RECETA " + std::to_string(i) + "\" unit=ORD\n";
    body += std::string("plu ") + plu + " \"PLU " + std::to_string(i) + "\" short=P\n";
    body += std::string("plulink ") + code + " " + plu + "\n";
  }
  return body;
}

TEST_F(Cc9vkm, TwoWorkstationsOverOneDataDirectoryEachGiveTheSoloCatalogue) {
  dataset::Build(ManyLinks(), data());
  const std::string keys = Selecting("", "", "1") + "{End}{Esc}";
  ASSERT_EQ(Run("CC9VKM", keys), 0);
  const std::string solo = WorkFile("091TST.VKM");
  ASSERT_EQ(solo.size(), 980u * 168);
  // The index is the workstation's own, on its drive C:, never in the data directory.
  EXPECT_TRUE(fs::exists(driveC() / "PLCTST.MRG"));
  EXPECT_FALSE(fs::exists(data() / "COPLCTST.MRG"));
  const fs::path drives[2] = {root_ / "c-1", root_ / "c-2"};
  for (const fs::path& drive : drives) fs::create_directories(drive);
  for (int round = 0; round < 5; ++round) {
    const pid_t first = Start("CC9VKM", keys, drives[0]);
    const pid_t second = Start("CC9VKM", keys, drives[1]);
    EXPECT_EQ(Wait(first), 0);
    EXPECT_EQ(Wait(second), 0);
    for (const fs::path& drive : drives) {
      EXPECT_TRUE(ReadBytes(drive / "091TST.VKM") == solo) << drive << " round " << round;
    }
  }
}

// A concept file of 8 groups of 9,999 (79,992 records): recipes at records 65,536 and 65,537, just
// past 16 bits, and far above, the last record included. The records those numbers give when cut
// to 16 bits (0, 1, 458, 4,458 and 14,456) are an empty slot or other recipes.
constexpr std::string_view FarRecords = R"(
company "RESTAURANTE DE PRUEBA"
limits raw=1x20 labour=1x10 equipment=1x10 basic=1x10 superbasic=1x10 concept=8x9999
date 05 Mar 93
files INSUMTST.VKM EMPRETST.VKM BASICTST.VKM CONCETST.VKM DATO5TST.VKM SUPERTST.VKM
percentages tool=10 indirect=20 vat=16
concept 6-01-0002 "POLLO CON ARROZ ROJO" unit=ORD
concept 6-01-0458 "RECETA 458" unit=ORD
concept 6-01-4458 "RECETA 4458" unit=ORD
concept 6-02-4457 "RECETA 14456" unit=ORD
concept 6-07-5542 "RECETA 65536" unit=ORD
concept 6-07-5543 "RECETA 65537" unit=ORD
concept 6-07-6000 "RECETA 65994" unit=ORD
concept 6-08-0001 "RECETA 69994" unit=ORD
concept 6-08-9999 "RECETA 79992" unit=ORD
plu 1     "ALIMENTOS"    short=ALIM
plu 11101 "PLU 65536"    short=P1 price=001000
plu 11102 "PLU 65537"    short=P2 price=002000
plu 11103 "PLU 65994"    short=P3 price=003000
plu 11104 "PLU 69994"    short=P4 price=004000
plu 11105 "PLU 79992"    short=P5 price=005000
plu 11106 "SIN RECETA"   short=P6
plulink 6-07-5542 11101
plulink 6-07-5543 11102
plulink 6-07-6000 11103
plulink 6-08-0001 11104
plulink 6-08-9999 11105
plulink 6-01-0002 11105
)";

// The cells of a spreadsheet line (no cell of these tests holds a comma), without their quotes.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = std::min(line.find(',', at), line.size());
    std::string cell = line.substr(at, comma - at);
    if (cell.size() >= 2 && cell.front() == '"') cell = cell.substr(1, cell.size() - 2);
    cells.push_back(cell);
    if (comma == line.size()) return cells;
    at = comma + 1;
  }
}

TEST_F(Cc9vkm, RecipesBeyondRecord65535KeepTheirLinks) {
  dataset::Build(FarRecords, data());
  EXPECT_EQ(Run("CC9VKM", Selecting("", "", "3", "2") + "{Snap}{Up}{Snap}{F1}{End}{Esc}"), 0);
  // 11105 is linked to record 2 and to the last record; the search finds the first of the two in
  // the sorted index, the other is the duplicate.
  EXPECT_EQ(Listed(),
            (std::vector<std::string>{"1", "11101 6075542", "11102 6075543", "11103 6076000",
                                      "11104 6080001", "11105 6010002", "11105 6089999 D",
                                      "11106"}));

  // Every detail PLU of the list, the printout and the spreadsheet as PLU|mark|code|description.
  auto entry = [](std::string_view plu, std::string_view mark, std::string_view code,
                  std::string_view description) {
    return std::string(plu) + "|" + std::string(mark) + "|" + std::string(code) + "|" +
           std::string(description.substr(0, 24));
  };
  std::vector<std::string> found[3];
  const auto list = SnapWith(24, "desplazarse", 1);
  for (int r = 8; r <= 21; ++r) {
    if (At(list, r, 3, 3) != "111") continue;
    found[0].push_back(entry(At(list, r, 3, 5), At(list, r, 8, 1), At(list, r, 34, 7),
                             At(list, r, 42, 24)));
  }
  std::string printedCounts, exportedCounts;
  for (const std::string& line : CrLfLines(Printed())) {
    if (line.rfind("\x1b!\x04" "111", 0) == 0) {
      const std::string text = line.substr(3);
      found[1].push_back(entry(text.substr(0, 5), text.substr(5, 1), text.substr(30, 7),
                               text.substr(38, 24)));
    }
    if (line.rfind(" SUPERCATEGORIAS:", 0) == 0) printedCounts = line;
  }
  for (const std::string& line : CrLfLines(DataFile("CatPlc.CSV"))) {
    const std::vector<std::string> cells = Cells(line);
    if (line.rfind("\"111", 0) == 0) {
      found[2].push_back(entry(cells.at(0).substr(0, 5), cells.at(0).substr(5), cells.at(2),
                               cells.at(3)));
    }
    if (cells[0] == " SUPERCATEGORIAS:") exportedCounts = line;
  }
  const std::string blank(24, ' ');
  const std::vector<std::string> expected = {
      entry("11101", " ", "6075542", "RECETA 65536" + blank),
      entry("11102", " ", "6075543", "RECETA 65537" + blank),
      entry("11103", " ", "6076000", "RECETA 65994" + blank),
      entry("11104", " ", "6080001", "RECETA 69994" + blank),
      entry("11105", " ", "6010002", "POLLO CON ARROZ ROJO" + blank),
      entry("11105", "*", "6089999", "RECETA 79992" + blank),
      entry("11106", " ", "       ", blank),
  };
  EXPECT_EQ(found[0], expected) << "list";
  EXPECT_EQ(found[1], expected) << "printout";
  EXPECT_EQ(found[2], expected) << "spreadsheet";

  // Eight entries; seven PLUs, the duplicate among them.
  EXPECT_EQ(At(SnapWith(24, "desplazarse", 0), 12, 37, 5), "    8");
  EXPECT_EQ(printedCounts,
            " SUPERCATEGORIAS: 1 de 10   CATEGORIAS:  0 de 85   SUBCATEGORIAS:   0 de 120   PLUS:"
            "    7 ");
  EXPECT_EQ(exportedCounts, "\" SUPERCATEGORIAS:\",1,\"de 10\",\"CATEGORIAS:\",0,\"de 85\","
                            "\"SUBCATEGORIAS:\",0,\"de 120\",\" PLUS:\",7");
}

TEST_F(Cc9vkm, AMissingAscBEndsTheProgram) {
  fs::remove(data() / "ASC-B");
  EXPECT_EQ(Run("CC9VKM", "{Snap}x"), 0);
  EXPECT_EQ(At(BeforeLast(), 18, 30, 20), "No existe el archivo");
  EXPECT_FALSE(HasDataFile("CatPlc.CSV"));
}

}  // namespace
}  // namespace vkm::testing
