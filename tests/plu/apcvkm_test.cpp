// APCVKM end to end: linking a PLU to a recipe, clearing and cancelling, the refusals, the PLU
// pick list, a link record locked by another workstation, "STAMOD.VKM", a missing "ASC-B".
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "../reports/report_fixture.h"
#include "platform/cp437.h"

namespace vkm::testing {
namespace {

// Concept record n of the test limits (3 groups of 40) is (group - 1) x 40 + item.
constexpr std::string_view Data = R"(
concept 6-01-0002 "POLLO CON ARROZ ROJO" unit=ORD
concept 6-01-0003 "CHILAQUILES" unit=ORD
concept 6-01-0004 "SOPA" unit=ORD
concept 6-01-0005 "CAFE" unit=ORD
concept 6-01-0009 "BORRADO" unit=ORD status=255
plu 1     "ALIMENTOS"             short=ALIM
plu 112   "POLLO"                 short=POLLO
plu 11201 "POLLO CON ARROZ ROJO"  short=POLLOARR price=014500
plu 11202 "CHILAQUILES"           short=CHILAQ
plu 11204 ""                      short=SOPADIA
plu 10501 "SIN CEBOLLA"           short=SINCEB
plu 91201 "EMPLEADOS"             short=EMPL
plu 11203 "SOPA DE TORTILLA"      short=SOPATORT
plulink 6-01-0002 11201
plulink 6-01-0003 10501
plulink 6-01-0004 1120
plulink 6-01-0005 11204
)";

// A line of "ASC-B" cut short by the other system.
constexpr std::string_view DamagedLine = "pluline 1,P11299,\"NCORTADA\",\"CX\",1\n";

constexpr long LinkLength = 941;

class Apcvkm : public ReportRun {
 protected:
  void SetUp() override {
    ReportRun::SetUp();
    BuildData(Data);
  }
  // Positions 1-5 of link record n.
  std::string LinkOf(long n) const {
    const std::string links = DataFile("COLCCTST.VKM");
    const std::size_t at = static_cast<std::size_t>((n - 1) * LinkLength);
    return at + 5 <= links.size() ? links.substr(at, 5) : std::string(5, '\0');
  }
  std::string Flag() const { return DataFile("STAMOD.VKM"); }
  // Every snapshot's row r, in order.
  std::vector<std::string> RowsOf(int r) const {
    std::vector<std::string> rows;
    for (const auto& snap : Snapshots()) rows.push_back(Row(snap, r));
    return rows;
  }
  bool AnySnapshotRow(int r, std::string_view text) const {
    for (const std::string& row : RowsOf(r))
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(Apcvkm, LinksAPluToARecipeAndTellsTheCatalogue) {
  EXPECT_EQ(Run("APCVKM", "6010002{Snap}11202{Snap}1{Esc}"), 0);
  auto snaps = Snapshots();
  ASSERT_GE(snaps.size(), 3u);
  // The concept with its current PLU and that PLU's name.
  EXPECT_EQ(At(snaps[0], 9, 24, 31), "Asociar Plu a Concepto (receta)");
  EXPECT_EQ(At(snaps[0], 11, 22, 7), "6010002");
  EXPECT_EQ(At(snaps[0], 11, 31, 20), "POLLO CON ARROZ ROJO");
  EXPECT_EQ(At(snaps[0], 14, 22, 5), "11201");
  EXPECT_EQ(At(snaps[0], 14, 31, 24), "POLLO CON ARROZ ROJO    ");
  EXPECT_EQ(At(snaps[0], 24, 2, 78),
            " PLU de venta (POS-B). Debe asociarse a una receta.  F1=borrar.  F8=insertar. ");
  // The new PLU is shown with its name while the dialog asks.
  EXPECT_EQ(At(snaps[1], 14, 22, 5), "11202");
  EXPECT_EQ(At(snaps[1], 14, 31, 11), "CHILAQUILES");
  EXPECT_NE(Row(snaps[1], 19).find("F1=grabar"), std::string::npos);
  EXPECT_EQ(LinkOf(2), "11202");
  EXPECT_EQ(Flag(), "1");
  // Back at the concept prompt, both fields cleared.
  auto last = LastSnapshot();
  EXPECT_EQ(At(last, 11, 22, 7), "       ");
  EXPECT_EQ(At(last, 14, 22, 5), "     ");
}

TEST_F(Apcvkm, APluThatAnotherRecipeHoldsOrThatHasNoNameIsAccepted) {
  EXPECT_EQ(Run("APCVKM", "601000311201{F1}{Esc}"), 0);
  EXPECT_EQ(LinkOf(2), "11201");
  EXPECT_EQ(LinkOf(3), "11201");
  // A PLU of "ASC-B" whose long and short names are both blank is there all the same.
  BuildData(std::string(Data) + "plu 11205 \"\"\n");
  EXPECT_EQ(Run("APCVKM", "601000411205{Snap}1{Esc}"), 0);
  EXPECT_EQ(At(Snapshots().at(0), 14, 22, 5), "11205");
  EXPECT_EQ(LinkOf(4), "11205");
}

TEST_F(Apcvkm, F1ZerosAndAnEmptyAnswerClearTheLink) {
  const std::string clearers[] = {"{F1}", "00000", "{Del}{Del}{Del}{Del}{Del}{Enter}"};
  for (const std::string& clear : clearers) {
    BuildData(Data);
    fs::remove(data() / "STAMOD.VKM");
    EXPECT_EQ(Run("APCVKM", "6010002" + clear + "{Snap}1{Esc}"), 0) << clear;
    EXPECT_EQ(LinkOf(2), "     ") << clear;
    EXPECT_EQ(Flag(), "1") << clear;
    EXPECT_EQ(At(BeforeLast(), 14, 22, 5), std::string(5, ' ')) << clear;
    EXPECT_EQ(At(BeforeLast(), 14, 31, 24), std::string(24, ' ')) << clear;
  }
}

TEST_F(Apcvkm, CancelOrLeavingTheFieldWritesNothing) {
  const std::string before = DataFile("COLCCTST.VKM");
  for (const std::string keys : {"601000211202c{Esc}", "601000211202{F2}{Esc}",
                                 "601000211202{Up}{Esc}{Esc}", "6010002{Esc}{Esc}", "{Esc}"}) {
    EXPECT_EQ(Run("APCVKM", keys), 0) << keys;
    EXPECT_EQ(DataFile("COLCCTST.VKM"), before) << keys;
    EXPECT_EQ(Flag(), "0") << keys;
  }
}

TEST_F(Apcvkm, TheDialogGoesBackToThePluFieldWithTheChosenPlu) {
  EXPECT_EQ(Run("APCVKM", "601000211202{Esc}{Snap}{Enter}x{Snap}z1{Esc}"), 0);
  auto snaps = Snapshots();
  ASSERT_GE(snaps.size(), 2u);
  EXPECT_EQ(At(snaps[0], 14, 22, 5), "11202");
  // Enter takes the field again; "x" in the dialog is refused, then "1" saves.
  EXPECT_NE(Row(snaps[1], 24).find("Invalido..."), std::string::npos);
  EXPECT_EQ(LinkOf(2), "11202");
  EXPECT_EQ(Flag(), "1");
}

TEST_F(Apcvkm, RefusedPlusAndConceptsChangeNothing) {
  // field: what the PLU field (row 14) or, after a refused concept, the concept field (row 11)
  // offers when it is asked again.
  struct Case {
    std::string keys;
    std::string message;
    int row;
    std::string field;
  };
  const Case cases[] = {
      {"60100021120{Enter}", "Invalido...", 14, "11201"},  // four digits
      {"601000201201", "Invalido...", 14, "11201"},        // begins with 0
      {"601000291201", "Invalido...", 14, "11201"},        // begins with 9
      {"601000210501", "Invalido...", 14, "11201"},        // a modifier: second digit 0
      {"601000212001", "Invalido...", 14, "11201"},        // a modifier: third digit 0
      {"601000212399", "No existe...", 14, "12399"},       // not in ASC-B: offered again
      {"7010002", "Invalido...", 11, "       "},           // not a concept code
      {"6040002", "Invalido...", 11, "       "},           // a group beyond the limits
      {"6010009", "No existe...", 11, "       "},          // an empty slot
  };
  const std::string before = DataFile("COLCCTST.VKM");
  for (const Case& c : cases) {
    EXPECT_EQ(Run("APCVKM", c.keys + "{Snap}x{Snap}{Esc}{Esc}{Esc}"), 0) << c.keys;
    EXPECT_TRUE(AnySnapshotRow(24, c.message)) << c.keys;
    EXPECT_EQ(At(Snapshots().at(1), c.row, 22, static_cast<int>(c.field.size())), c.field) << c.keys;
    EXPECT_EQ(DataFile("COLCCTST.VKM"), before) << c.keys;
    EXPECT_EQ(Flag(), "0") << c.keys;
  }
}

TEST_F(Apcvkm, ADamagedAscBIsToldWithoutTakingAKeyAndItsPluIsNotFound) {
  // The damaged line comes first, so the look-up of the concept's PLU passes it.
  BuildData(std::string(DamagedLine) + std::string(Data));
  // The notice comes with that look-up, after the concept: the keys typed next are still the PLU
  // and the answer of the dialog.
  EXPECT_EQ(Run("APCVKM", "6010002{Snap}112021" "6010002" "11299{Snap}x{Esc}{Esc}"), 0);
  EXPECT_EQ(LinkOf(2), "11202");
  EXPECT_EQ(Flag(), "1");
  const auto snaps = Snapshots();
  ASSERT_GE(snaps.size(), 2u);
  EXPECT_NE(Row(snaps[0], 25).find("ASC-B: 1 linea dañada no se leyó (linea 1: 5 datos en vez de 28)."),
            std::string::npos);
  EXPECT_NE(Row(snaps[0], 24).find(" PLU de venta (POS-B)."), std::string::npos);
  // The PLU of the damaged line is not in the file.
  EXPECT_NE(Row(snaps[1], 24).find("No existe..."), std::string::npos);
  EXPECT_EQ(LinkOf(2), "11202");
}

TEST_F(Apcvkm, TheNameShowsOnlyForALinkableDetailPlu) {
  struct Case {
    std::string code;
    std::string plu;
    std::string name;
  };
  const Case cases[] = {
      {"6010002", "11201", "POLLO CON ARROZ ROJO    "},
      {"6010003", "10501", std::string(24, ' ')},  // a modifier
      {"6010004", "1120 ", std::string(24, ' ')},  // not five digits
      {"6010005", "11204", "SOPADIA" + std::string(17, ' ')},  // blank long name: the short one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run("APCVKM", c.code + "{Snap}{Esc}{Esc}"), 0);
    auto snap = Snapshots().at(0);
    EXPECT_EQ(At(snap, 14, 22, 5), c.plu) << c.code;
    EXPECT_EQ(At(snap, 14, 31, 24), c.name) << c.code;
  }
}

TEST_F(Apcvkm, ThePickListsAnswerThePluAndTheConcept) {
  // F8 on the concept: the concept pick list; F8 on the PLU: the PLU pick list, whose answer is
  // saved without the typed tests.
  EXPECT_EQ(Run("APCVKM", "{F8}{Down}{Enter}{F8}{Down}{Enter}{Snap}1{Esc}"), 0);
  EXPECT_EQ(LinkOf(3), "11202");
  EXPECT_EQ(At(BeforeLast(), 14, 22, 5), "11202");
  EXPECT_EQ(At(BeforeLast(), 14, 31, 24), "CHILAQUILES             ");
  const std::string request = WorkFile("056TST.VKM");
  ASSERT_EQ(request.size(), 35u);
  EXPECT_EQ(request[0], 14);
  EXPECT_EQ(request[2], 31);
  EXPECT_EQ(request.substr(4, 29), "11202CHILAQUILES             ");
  EXPECT_EQ(request[33], 1);
  const std::string log = WorkFile("stand-ins.log");
  EXPECT_NE(log.find("\\TLQVKM4\\YICVKM"), std::string::npos);
  EXPECT_NE(log.find("\\TLQVKM4\\YIPVKM"), std::string::npos);
}

TEST_F(Apcvkm, NothingChosenInThePluPickListAsksTheFieldAgainEmpty) {
  // The field takes the pick list's blank answer; leaving it writes nothing. (The first
  // snapshot is the pick list's own, written when it ends.)
  EXPECT_EQ(Run("APCVKM", "6010002{F8}{Esc}{Snap}{Esc}{Esc}"), 0);
  EXPECT_EQ(At(Snapshots().at(1), 14, 22, 5), "     ");
  EXPECT_EQ(LinkOf(2), "11201");
  EXPECT_EQ(Flag(), "0");
}

TEST_F(Apcvkm, ALockedLinkRecordIsWaitedOutAndKeepsWhatTheOtherWorkstationWrote) {
  // Another workstation holds record 2 of the link file while it writes its own bytes into it.
  const std::string path = (data() / "COLCCTST.VKM").string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = LinkLength;
  lock.l_len = LinkLength;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);

  pid_t watcher = fork();
  if (watcher == 0) {
    // Hold the lock for a while, write positions 6-11, then let go.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    if (::pwrite(fd, "VENTAS", 6, LinkLength + 5) != 6) _exit(2);
    lock.l_type = F_UNLCK;
    ::fcntl(fd, F_OFD_SETLK, &lock);
    _exit(0);
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run("APCVKM", "6010002112021{Esc}"), 0);
  const auto took = std::chrono::steady_clock::now() - start;
  int status = 0;
  waitpid(watcher, &status, 0);
  ::close(fd);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GE(took, std::chrono::milliseconds(350));
  EXPECT_EQ(LinkOf(2), "11202");
  EXPECT_EQ(DataFile("COLCCTST.VKM").substr(LinkLength + 5, 6), "VENTAS");
  EXPECT_EQ(Flag(), "1");
}

TEST_F(Apcvkm, AMissingAscBEndsWithTheFatalMessageAndLeavesTheFlag) {
  fs::remove(data() / "ASC-B");
  WriteBytes(data() / "STAMOD.VKM", "1");
  EXPECT_EQ(Run("APCVKM", "6010002x"), 1);
  EXPECT_NE(Row(LastSnapshot(), 24).find("Error en los datos  53  Linea"), std::string::npos);
  EXPECT_EQ(Flag(), "1");
}

}  // namespace
}  // namespace vkm::testing
