// YI2VKM end to end: every PLU of "ASC-B" in PLU order, the scrolling keys, the ways out, the
// work file, an empty and a missing "ASC-B".
#include "../common/headless_run.h"
#include "../reports/report_fixture.h"
#include "platform/cp437.h"

namespace vkm::testing {
namespace {

// Thirteen lines: one more than a page. The sorted order is the PLU text, blank-padded.
constexpr std::string_view Data = R"(
plu 11202 "CHILAQUILES"           short=CHILAQ
plu 1     "ALIMENTOS"             short=ALIM
plu 11    "CARNES"                short=CARNES
plu 112   "POLLO"                 short=POLLO
plu 1120  "POLLO FRITO"           short=POLLOFR
plu 11201 "POLLO CON ARROZ ROJO"  short=POLLOARR
plu 11202 "CHILAQUILES VERDES"    short=CHILAQV
plu 11204 ""                      short=SOPADIA
plu 10501 "SIN CEBOLLA"           short=SINCEB
plu 91201 "EMPLEADOS"             short=EMPL
plu 2     "BEBIDAS"               short=BEB
plu 21    "REFRESCOS"             short=REFR
plu 21101 "COLA"                  short=COLA
)";

// The window's rows 9 to 20 as the sorted entries show them: PLU, a blank, the name.
const std::vector<std::string> Sorted = {
    "1     ALIMENTOS               ", "10501 SIN CEBOLLA             ",
    "11    CARNES                  ", "112   POLLO                   ",
    "1120  POLLO FRITO             ", "11201 POLLO CON ARROZ ROJO    ",
    "11202 CHILAQUILES             ", "11202 CHILAQUILES VERDES      ",
    "11204 SOPADIA                 ", "2     BEBIDAS                 ",
    "21    REFRESCOS               ", "21101 COLA                    ",
    "91201 EMPLEADOS               "};

class Yi2vkm : public ReportRun {
 protected:
  void SetUp() override {
    ReportRun::SetUp();
    BuildData(Data);
  }
  // The twelve rows of the window.
  static std::vector<std::string> WindowRows(const std::vector<std::string>& snap) {
    std::vector<std::string> rows;
    for (int r = 9; r <= 20; ++r) rows.push_back(At(snap, r, 47, 30));
    return rows;
  }
  // Entries first to first + 11 of the sorted list.
  static std::vector<std::string> Page(std::size_t first) {
    return {Sorted.begin() + static_cast<long>(first - 1),
            Sorted.begin() + static_cast<long>(first - 1 + 12)};
  }
  static bool IsBlankScreen(const std::vector<std::string>& snap) {
    for (const std::string& row : snap)
      if (row.find_first_not_of(' ') != std::string::npos) return false;
    return snap.size() == 25;
  }
};

TEST_F(Yi2vkm, ListsEveryPluInPluOrderAndNothingIsDropped) {
  EXPECT_EQ(Run("YI2VKM", "{Snap}{End}"), 0);
  auto snaps = Snapshots();
  ASSERT_GE(snaps.size(), 2u);
  const auto& window = snaps[0];
  EXPECT_EQ(At(window, 7, 46, 30), "Clave   Descripción del plu   "_cp);
  // Modifiers, a PLU beginning with 9, every level and both lines of one PLU are there; a blank
  // long name shows the short name.
  EXPECT_EQ(WindowRows(window), Page(1));
  EXPECT_EQ(At(window, 24, 2, 62),
            " \x18 \x19 PgDn PgUp=desplazarse    Enter=insertar    END C=cancelar");
  // Leaving gives the caller's screen back.
  EXPECT_TRUE(IsBlankScreen(snaps.back()));

  // The work file: display name, PLU, the untouched middle and the 1, in PLU order.
  const std::string work = WorkFile("105TST.VKM");
  ASSERT_EQ(work.size(), 13u * 47u);
  std::string first = "ALIMENTOS" + std::string(15, ' ') + "1    " + std::string(16, ' ');
  first += std::string("\x01\x00", 2);
  EXPECT_EQ(work.substr(0, 47), first);
  EXPECT_EQ(work.substr(8 * 47, 29), "SOPADIA" + std::string(17, ' ') + "11204");
}

TEST_F(Yi2vkm, ScrollsAPageWithTheCursorStartingOnTheTwelfthEntry) {
  // Down at once scrolls: the cursor started on row 20.
  EXPECT_EQ(Run("YI2VKM", "{Down}{Snap}{Down}{Snap}{End}"), 0);
  auto snaps = Snapshots();
  ASSERT_GE(snaps.size(), 2u);
  EXPECT_EQ(WindowRows(snaps[0]), Page(2));
  // On the last entry Down moves nothing.
  EXPECT_EQ(WindowRows(snaps[1]), Page(2));
}

TEST_F(Yi2vkm, PgDnShowsTheLastTwelveAndUpScrollsBackFromTheTopRow) {
  std::string keys = "{PgDn}{Snap}{PgDn}{Snap}";
  for (int i = 0; i < 11; ++i) keys += "{Up}";
  keys += "{Snap}{Up}{Snap}{Up}{Snap}{PgDn}{PgUp}{Snap}c";
  EXPECT_EQ(Run("YI2VKM", keys), 0);
  auto snaps = Snapshots();
  ASSERT_GE(snaps.size(), 6u);
  EXPECT_EQ(WindowRows(snaps[0]), Page(2));
  EXPECT_EQ(WindowRows(snaps[1]), Page(2));
  // Eleven rows up the cursor is on row 9; one more scrolls back to the first entry, and on the
  // first entry Up moves nothing.
  EXPECT_EQ(WindowRows(snaps[2]), Page(2));
  EXPECT_EQ(WindowRows(snaps[3]), Page(1));
  EXPECT_EQ(WindowRows(snaps[4]), Page(1));
  EXPECT_EQ(WindowRows(snaps[5]), Page(1));
  EXPECT_TRUE(IsBlankScreen(snaps.back()));
}

TEST_F(Yi2vkm, EnterEndAndCEndTheWindowOtherKeysAreIgnored) {
  for (const std::string keys : {"{Enter}", "{End}", "C", "c", "{Esc}x{F1}{End}"}) {
    EXPECT_EQ(Run("YI2VKM", keys), 0) << keys;
    EXPECT_TRUE(IsBlankScreen(LastSnapshot())) << keys;
  }
  // Esc alone leaves the window waiting.
  EXPECT_EQ(Run("YI2VKM", "{Esc}"), 3);
  EXPECT_EQ(WindowRows(LastSnapshot()), Page(1));
}

TEST_F(Yi2vkm, AnEmptyAscBShowsTheMessageAndEnds) {
  WriteBytes(data() / "ASC-B", "");
  EXPECT_EQ(Run("YI2VKM", "{Snap}x"), 0);
  auto snaps = Snapshots();
  ASSERT_GE(snaps.size(), 2u);
  EXPECT_EQ(At(snaps[0], 24, 2, 22), " No encontró el plu..."_cp);
  EXPECT_TRUE(IsBlankScreen(snaps.back()));
}

TEST_F(Yi2vkm, AMissingAscBStartsTheMaintenanceProgramInstead) {
  fs::remove(data() / "ASC-B");
  EXPECT_EQ(Run("YI2VKM", "x"), 0);
  EXPECT_EQ(StandInNames(StandInLog(driveC())), std::vector<std::string>{"MGPVKM"});
  // No window was drawn, and the screen comes back as it was.
  EXPECT_TRUE(IsBlankScreen(LastSnapshot()));
}

TEST_F(Yi2vkm, ADamagedLineIsToldAndTheOthersAreListed) {
  BuildData(std::string(Data) + "pluline 1,P11299,\"NCORTADA\"\n");
  // The notice takes no key: the first key already moves in the window.
  EXPECT_EQ(Run("YI2VKM", "{Snap}{PgDn}{Snap}{End}"), 0);
  auto snaps = Snapshots();
  ASSERT_GE(snaps.size(), 3u);
  EXPECT_NE(Row(snaps[0], 25).find("ASC-B: 1 linea dañada no se leyó (linea 14: 3 datos en vez de 28)."),
            std::string::npos);
  EXPECT_EQ(WindowRows(snaps[0]), Page(1));
  EXPECT_EQ(WindowRows(snaps[1]), Page(2));
}

}  // namespace
}  // namespace vkm::testing
