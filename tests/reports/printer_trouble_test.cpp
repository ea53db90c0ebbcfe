// Printer trouble in every printing program, end to end: a printer that cannot be opened, a print
// command that fails once when it gets the job, and a FIFO that nobody reads. The user sees
// "Verifique el impresor..." where the printing stands, with the progress box up (at the print
// statement that failed: a printer file is known to be missing at the job's first statement), and
// after the key the program goes on exactly as after a printout that never failed: the same
// screens, the same list with its key line, the same printed bytes. Every case is measured
// against a clean run of the same program, data and keys with a plain printer file.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <ostream>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/cp437.h"
#include "superbasic_fixture.h"

namespace vkm::testing {
namespace {

using Screens = std::vector<std::vector<std::string>>;

// HARINA is met directly (PAN, PAN DULCE), inside the basic MASA (PASTEL, and EMPANADA and BERLINA
// through the super-basic RELLENO) and on a line of quantity 0 (AGUA); RELLENO is in EMPANADA's
// labour list and BERLINA's raw material.
constexpr std::string_view Bakery = R"(
ingredient 1-01-0002 "HARINA DE TRIGO" unit=KG price=10
ingredient 1-01-0003 "AZUCAR" unit=KG price=20
ingredient 1-01-0004 "SAL" unit=KG price=5
ingredient 3-01-0002 "HORNO" unit=HR price=1
basic 4-01-0002 "MASA" unit=KG
  1-01-0002 0.5
superbasic 5-01-0002 "RELLENO" group=A unit=KG
  4-01-0002 1
  1-01-0004 1
concept 6-01-0001 "POSTRES" unit=PZA group=A
  raw 1-01-0002 1
concept 6-01-0002 "PAN" line2="DE CAJA" unit=PZA group=A price=100
  raw 1-01-0002 1
concept 6-01-0003 "EMPANADA" unit=PZA group=A price=50
  labour 5-01-0002 1
concept 6-01-0004 "AGUA" unit=VASO group=A
  raw 1-01-0002 0
  equipment 3-01-0002 2
concept 6-01-0005 "PASTEL" unit=REB group=A price=100
  raw 4-01-0002 2
concept 6-01-0008 "BERLINA" unit=PZA group=A price=20
  raw 5-01-0002 1
concept 6-02-0002 "PAN DULCE" unit=PZA group=B price=10
  raw 1-01-0002 1
)";

// The point-of-sale PLUs of the PLU catalogue: category 12 holds five PLUs.
constexpr std::string_view Plus = R"(
plu 1     "ALIMENTOS"          short=ALIM
plu 12    "POLLOS"             short=POLLOS
plu 121   "POLLO ASADO"        short=ASADO
plu 1210  "POLLO ENTERO"       short=ENTERO price=004500
plu 12101 "POLLO ENTERO GRANDE" short=PEGRANDE price=012550 vat=1 dept=0010 cat=03
plu 12345 ""                   short=PECHUGA price=1
plu 2     "BEBIDAS"            short=BEB
plu 21101 "COLA"               short=COLA price=001500
)";

// PLUs and the recipes they are linked to, one of them twice.
constexpr std::string_view PluRecipes = R"(
concept 6-01-0002 "POLLO CON ARROZ ROJO" unit=ORD
concept 6-01-0003 "CHILAQUILES VERDES CON CREMA Y QUESO" unit=ORD
concept 6-01-0004 "SOPA DE TORTILLA" unit=ORD
plu 1     "ALIMENTOS"             short=ALIM
plu 112   "POLLO"                 short=POLLO
plu 11201 "POLLO CON ARROZ ROJO"  short=POLLOARR price=014500 vat=1
plu 11207 "SOPAS"                 short=SOPAS price=003000
plulink 6-01-0002 11201
plulink 6-01-0003 11201
plulink 6-01-0004 11207
)";

// Menu options 10 to 19 match "OPCION 1"; option 20 does not.
constexpr std::string_view MenuOptions = R"(
access 10 menu=M-10 text="OPCION 10" code=C10 program=P10VKM
access 11 menu=M-11 text="OPCION 11" code=C11 program=P11VKM
access 12 menu=M-12 text="OPCION 12" code=C12 program=P12VKM
access 13 menu=M-13 text="OPCION 13" code=C13 program=P13VKM
access 14 menu=M-14 text="OPCION 14" code=C14 program=P14VKM
access 15 menu=M-15 text="OPCION 15" code=C15 program=P15VKM
access 16 menu=M-16 text="OPCION 16" code=C16 program=P16VKM
access 17 menu=M-17 text="OPCION 17" code=C17 program=P17VKM
access 18 menu=M-18 text="OPCION 18" code=C18 program=P18VKM
access 19 menu=M-19 text="OPCION 19" code=C19 program=P19VKM
access 20 menu=Z-99 text="OTRA COSA" program=OTRVKM
)";

// One printing program: its data, the keys that reach its list with printed output, and how
// its printout polls the keyboard.
struct Printing {
  const char* program;
  std::string_view data;
  const char* toList;  // the keys up to the list (output mode "2")
  int items;           // the items of the list: the first one's percentage is 100 / items
  // The menu keys listing reads one key for every option before it prints it (its "P" to
  // pause); these fill those reads before the job's first print statement and after it. A list
  // program does not poll.
  const char* fillFirst = "";
  const char* fillRest = "";
  // After the printout: the list is left and the program ended (the listing ends by itself).
  const char* after = "{Snap}{End}{Esc}";
  bool lookupRequest = false;  // the program answers a look-up request
};

const Printing Programs[] = {
    {"CC1VKM", CostKitchen, "60100026010004{Enter}{Enter}{Enter}", 3},
    {"C10VKM", CostKitchen, "{Enter}{Enter}{Enter}{Enter}{Enter}SINO{Enter}35{Enter}", 6},
    {"C11VKM", CostKitchen, "60100026010040{Enter}{Enter}2{Enter}", 5},
    {"C12VKM", Bakery, "{Enter}{Enter}{Enter}{Enter}2{Enter}1010002", 6},
    {"C13VKM", Bakery, "{Enter}{Enter}{Enter}{Enter}2{Enter}4010002", 3},
    {"C14VKM", Bakery, "{Enter}{Enter}{Enter}{Enter}2{Enter}5010002", 2},
    {"C15VKM", CostKitchen, "{Enter}{Enter}{Enter}{Enter}2{Enter}{Enter}", 4},
    {"CC3VKM", CostKitchen, "60100026010040{Enter}{Enter}2{Enter}16{Enter}", 5},
    {"CC4VKM", CostKitchen, "{Enter}{Enter}{Enter}{Enter}{Enter}SI", 6},
    {"CC5VKM", CostKitchen, "60100026010040{Enter}{Enter}2{Enter}", 5},
    {"CC6VKM", CostKitchen, "60100026010040{Enter}{Enter}2{Enter}", 5},
    {"CC7VKM", CostKitchen, "60100026010040{Enter}{Enter}2{Enter}{Enter}", 5},
    // The selection programs start their report program, whose list this is.
    {"CS1VKM", SuperBasicKitchen, "{Enter}{Enter}{Enter}{Enter}{Enter}", 2},
    {"CS2VKM", SuperBasicKitchen, "{Enter}{Enter}{Enter}{Enter}{Enter}", 2},
    {"CS3VKM", SuperBasicKitchen, "{Enter}{Enter}{Enter}{Enter}{Enter}", 2},
    {"CC8VKM", Plus, "12{Enter}12{Enter}{Enter}{Enter}{Enter}2", 5},
    {"CC9VKM", PluRecipes, "{Enter}{Enter}3{Enter}2", 5},
    {"YCMVKM", MenuOptions, "OPCION 1{Enter}", 10, "x", "xxxxxxxxx", "", true},
};

enum class Trouble {
  PrinterIsADirectory,      // the printer file names a directory
  PrinterDirectoryMissing,  // the printer file lies in a directory that is not there
  CommandFailsOnce,         // a print command that takes the job and fails, the first time only
  FifoNobodyReads,          // a FIFO without a reader, until the message is on the screen
};

const char* TroubleName(Trouble t) {
  switch (t) {
    case Trouble::PrinterIsADirectory: return "PrinterIsADirectory";
    case Trouble::PrinterDirectoryMissing: return "PrinterDirectoryMissing";
    case Trouble::CommandFailsOnce: return "CommandFailsOnce";
    case Trouble::FifoNobodyReads: return "FifoNobodyReads";
  }
  return "";
}

void PrintTo(const Printing& p, std::ostream* out) { *out << p.program; }
void PrintTo(Trouble t, std::ostream* out) { *out << TroubleName(t); }

using Case = std::tuple<Printing, Trouble>;

// The printer message on row 24, as it waits for its key.
const std::string MessageRow = " Verifique el impresor...      " + std::string(49, ' ');

// The progress box at rows 17 to 21 from column 53, with its percentage.
std::vector<std::string> ProgressBox(const std::string& percent) {
  return {ToCp437("┌────────────────────────┐"), ToCp437("│                        │"),
          ToCp437("│ Imprimiendo... ") + percent + ToCp437(" │"), ToCp437("│                        │"),
          ToCp437("└────────────────────────┘")};
}

// "###.##%" of the item being printed.
std::string Percent(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%6.2f%%", value);
  return text;
}

// Reads a FIFO from the moment it is opened until Finish, whoever opens it for writing and however
// often.
class FifoReader {
 public:
  explicit FifoReader(const fs::path& fifo)
      : fd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), thread_([this] { Loop(); }) {}
  ~FifoReader() { Finish(); }
  bool open() const { return fd_ >= 0; }
  // Everything written to the FIFO, read to its end.
  std::string Finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) {
      ReadWaiting();
      ::close(fd_);
      fd_ = -1;
    }
    return bytes_;
  }

 private:
  void Loop() {
    while (!stop_ && fd_ >= 0) {
      pollfd ready{fd_, POLLIN, 0};
      ::poll(&ready, 1, 20);
      // With no writer the FIFO reads as ended at once: look again a little later.
      if (!ReadWaiting()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  bool ReadWaiting() {
    bool got = false;
    char piece[65536];
    for (;;) {
      const ssize_t n = ::read(fd_, piece, sizeof piece);
      if (n > 0) {
        bytes_.append(piece, static_cast<std::size_t>(n));
        got = true;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      return got;
    }
  }

  int fd_;
  std::atomic<bool> stop_{false};
  std::string bytes_;
  std::thread thread_;
};

class PrinterTrouble : public ReportRun, public ::testing::WithParamInterface<Case> {
 protected:
  const Printing& printing() const { return std::get<0>(GetParam()); }
  Trouble trouble() const { return std::get<1>(GetParam()); }

  // The data directory and drive C: as the program first finds them.
  void FreshData() {
    fs::remove_all(data());
    fs::remove_all(driveC());
    fs::create_directories(data());
    fs::create_directories(driveC());
    BuildData(printing().data);
    if (printing().lookupRequest) {
      // The caller's request: its field at row 5, column 10.
      std::string request(28, ' ');
      const char head[10] = {5, 0, 10, 0, 0, 0, 0, 0, 0, 0};
      request.replace(0, 10, head, 10);
      WriteBytes(driveC() / "055TST.VKM", request);
    }
  }

  std::string Keys(std::string_view afterF1) const {
    return std::string(printing().toList) + "{Snap}{F1}" + std::string(afterF1);
  }

  // The clean run: a plain printer file. Answers its printout.
  std::string CleanRun() {
    FreshData();
    printerSetting.clear();
    fs::remove(printer());
    const Printing& p = printing();
    EXPECT_EQ(Run(p.program, Keys(std::string(p.fillFirst) + p.fillRest + p.after)), 0) << "clean run";
    clean_ = Snapshots();
    return Printed();
  }

  // Index of the first snapshot with the printer message; the snapshot count when none has it.
  static std::size_t AtMessage(const Screens& screens) {
    for (std::size_t i = 0; i < screens.size(); ++i)
      if (At(screens[i], 24, 1, 80) == MessageRow) return i;
    return screens.size();
  }

  // The snapshot at the message: the message on row 24, the progress box with `percent`, and
  // everything else as it stood on the screen before F1 (the snapshot before it). The menu keys
  // listing clears its box right after "La impresión terminó": a box still up at the message
  // means that the printout was not said to be done before it.
  static void ExpectMessageOverTheBox(const Screens& run, std::size_t at, const std::string& percent) {
    ASSERT_LT(at, run.size()) << "no snapshot shows the printer message";
    ASSERT_GE(at, 1u);
    std::vector<std::string> expected = run[at - 1];
    const std::vector<std::string> box = ProgressBox(percent);
    for (int row = 17; row <= 21; ++row) {
      std::string cells = ToCp437(Row(expected, row));
      cells.replace(52, 26, box[static_cast<std::size_t>(row - 17)]);
      expected[static_cast<std::size_t>(row - 1)] = FromCp437(cells);
    }
    expected[23] = FromCp437(MessageRow);
    EXPECT_TRUE(Same(run[at], expected)) << "the snapshot at the message (" << at + 1 << ")";
  }

  // The run with the trouble took the clean run's screens, with the message's snapshot put in
  // where the message came.
  void ExpectCleanScreensAround(const Screens& run, std::size_t at) const {
    ASSERT_LT(at, run.size());
    ASSERT_EQ(run.size(), clean_.size() + 1) << "snapshots of the run against those of the clean run";
    for (std::size_t i = 0; i < at; ++i)
      EXPECT_TRUE(Same(run[i], clean_[i])) << "snapshot " << i + 1 << ", before the message";
    for (std::size_t i = at + 1; i < run.size(); ++i)
      EXPECT_TRUE(Same(run[i], clean_[i - 1]))
          << "snapshot " << i + 1 << ", after the key, against the clean run's " << i;
  }

  // A snapshot as expected, or the rows in which it differs.
  static ::testing::AssertionResult Same(const std::vector<std::string>& got,
                                         const std::vector<std::string>& expected) {
    const std::string rows = Difference(got, expected);
    if (rows.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << rows;
  }
  static std::string Difference(const std::vector<std::string>& got, const std::vector<std::string>& expected) {
    std::string text;
    for (int row = 1; row <= 25; ++row) {
      if (Row(got, row) == Row(expected, row)) continue;
      text += "\n row " + std::to_string(row) + " is   \"" + Row(got, row) + "\"\n        wanted \"" +
              Row(expected, row) + "\"";
    }
    return text;
  }

  std::string FirstPercent() const { return Percent(100.0 / printing().items); }

  Screens clean_;
};

// A printer file that cannot be opened is known at the job's first print statement, with the box
// up over the list and the first item's percentage; nothing is printed, and the keys end at the
// message. A print command that fails gets the whole job again after the key, and a FIFO that
// gets a reader takes it; both runs then show the clean run's screens and print its bytes.
TEST_P(PrinterTrouble, MessageWhereThePrintingStandsThenAsAfterACleanPrintout) {
  const Printing& p = printing();
  const std::string cleanPrintout = CleanRun();
  ASSERT_FALSE(cleanPrintout.empty()) << "the clean run printed nothing";
  FreshData();

  switch (trouble()) {
    case Trouble::PrinterIsADirectory:
    case Trouble::PrinterDirectoryMissing: {
      const bool directory = trouble() == Trouble::PrinterIsADirectory;
      const fs::path place = root_ / "LPT";
      if (directory) fs::create_directories(place);
      printerSetting = directory ? place.string() : (place / "LPT1.PRN").string();
      EXPECT_EQ(Run(p.program, Keys(p.fillFirst)), 3);
      const Screens run = Snapshots();
      const std::size_t at = AtMessage(run);
      ExpectMessageOverTheBox(run, at, FirstPercent());
      // Up to the message the run is the clean one.
      ASSERT_LE(at, clean_.size());
      for (std::size_t i = 0; i < at; ++i)
        EXPECT_TRUE(Same(run[i], clean_[i])) << "snapshot " << i + 1 << ", before the message";
      if (directory) {
        EXPECT_TRUE(fs::is_empty(place));
      } else {
        EXPECT_FALSE(fs::exists(place));
      }
      break;
    }

    case Trouble::CommandFailsOnce: {
      UseSpoolerThatFailsOnce();
      EXPECT_EQ(Run(p.program, Keys(std::string(p.fillFirst) + p.fillRest + "{Snap}k" + p.after)), 0);
      const Screens run = Snapshots();
      const std::size_t at = AtMessage(run);
      // The command gets the job when the printing ends: the box shows the last item's 100 %.
      ExpectMessageOverTheBox(run, at, Percent(100));
      ExpectCleanScreensAround(run, at);
      EXPECT_TRUE(Spooled(1) == cleanPrintout) << "the first try's job";
      EXPECT_TRUE(Spooled(2) == cleanPrintout) << "the second try's job";
      EXPECT_FALSE(SpooledAt(3));
      break;
    }

    case Trouble::FifoNobodyReads: {
      const fs::path fifo = root_ / "LPT1.FIFO";
      ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
      printerSetting = fifo.string();
      ::setenv("VKM_PRINTER_TIMEOUT", "2", 1);
      const pid_t pid =
          Start(p.program, Keys(std::string(p.fillFirst) + "{Snap}k" + p.fillRest + p.after));
      ::unsetenv("VKM_PRINTER_TIMEOUT");
      ASSERT_GT(pid, 0);
      // Nobody reads the FIFO until the message is on the screen; then the key's retry finds a
      // reader within the time-out.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      int status = -1;
      bool ended = false;
      auto ends = [&] {
        int raw = 0;
        if (::waitpid(pid, &raw, WNOHANG) != pid) return false;
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return ended = true;
      };
      for (;;) {
        const Screens sofar = Snapshots();
        if (AtMessage(sofar) < sofar.size() || ends() || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      FifoReader reader(fifo);
      EXPECT_TRUE(reader.open());
      while (!ended && !ends()) {
        if (std::chrono::steady_clock::now() >= deadline) {
          ::kill(pid, SIGKILL);
          ADD_FAILURE() << p.program << " did not end";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      const std::string printed = reader.Finish();
      EXPECT_EQ(status, 0);
      const Screens run = Snapshots();
      const std::size_t at = AtMessage(run);
      // The FIFO fails the job's first print statement.
      ExpectMessageOverTheBox(run, at, FirstPercent());
      ExpectCleanScreensAround(run, at);
      EXPECT_TRUE(printed == cleanPrintout) << "the FIFO got " << printed.size() << " bytes, the clean run printed "
                                            << cleanPrintout.size();
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryPrintingProgram, PrinterTrouble,
    ::testing::Combine(::testing::ValuesIn(Programs),
                       ::testing::Values(Trouble::PrinterIsADirectory, Trouble::PrinterDirectoryMissing,
                                         Trouble::CommandFailsOnce, Trouble::FifoNobodyReads)),
    [](const ::testing::TestParamInfo<Case>& info) {
      return std::string(std::get<0>(info.param).program) + "_" + TroubleName(std::get<1>(info.param));
    });

}  // namespace
}  // namespace vkm::testing
