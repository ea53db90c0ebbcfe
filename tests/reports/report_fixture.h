// End-to-end runs of the report programs: a data set from the builder in a temporary data
// directory, the built program started headless as a child process with its key script, and the
// files it leaves (screen snapshots, printer jobs, spreadsheet, work and request files).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dataset.h"
#include "platform/cp437.h"

namespace vkm::testing {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The common head of the test data sets: work files are named with the suffix "TST.VKM".
inline constexpr std::string_view DataSetHead =
    "company \"RESTAURANTE DE PRUEBA\"\n"
    "limits raw=1x20 labour=1x10 equipment=1x10 basic=1x10 superbasic=1x10 concept=3x40\n"
    "date 05 Mar 93\n"
    "files INSUMTST.VKM EMPRETST.VKM BASICTST.VKM CONCETST.VKM DATO5TST.VKM SUPERTST.VKM\n"
    "percentages tool=10 indirect=20 vat=16\n";

// The kitchen of the direct and unit cost reports: raw material 10.00 a kilo, labour 50.00 an
// hour, equipment 1.00 an hour; their tests work its concepts out by hand.
inline constexpr std::string_view CostKitchen = R"(
ingredient 1-01-0002 "CARNE" unit=KG price=10
ingredient 2-01-0002 "COCINERO" unit=HR price=50
ingredient 3-01-0002 "HORNO" unit=HR price=1
concept 6-01-0001 "COMIDAS" unit=PZA group=A
concept 6-01-0002 "MOLE" line2="CON ARROZ" line3="Y FRIJOLES" unit=PLA group=A labour=10 price=100
  raw 1-01-0002 1 waste=5
  labour 2-01-0002 0.5
  equipment 3-01-0002 2
concept 6-01-0003 "TACO" unit=*PZA group=A labour=20 price=20
  raw 1-01-0002 1
concept 6-01-0004 "BANQUETE" unit=EVE group=B price=2000
  equipment 3-01-0002 1234.5
concept 6-01-0005 "AJUSTE" unit=PZA group=B
  equipment 3-01-0002 -5
concept 6-01-0006 "VACIO" unit=PZA group=B price=10
concept 6-02-0002 "SOPA" unit=PLA group=C price=40
  equipment 3-01-0002 12
)";

class ReportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    root_ = fs::temp_directory_path() /
            ("vkm-reports-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(data());
    fs::create_directories(driveC());
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path data() const { return root_ / "data"; }
  fs::path driveC() const { return root_ / "c"; }
  fs::path printer() const { return root_ / "printer.prn"; }
  // VKM_PRINTER of the runs when set (a print command, say); else the file printer().
  std::string printerSetting;
  fs::path screen() const { return root_ / "screen.txt"; }

  void BuildData(std::string_view body) {
    dataset::Build(std::string(DataSetHead) + std::string(body), data());
  }

  // Runs a program of the build headless in the data directory; answers its exit status.
  int Run(std::string_view program, std::string_view keys) { return Wait(Start(program, keys)); }

  // Starts a program as Run does without waiting for it (for a test that acts as another
  // workstation meanwhile); Wait answers its exit status. With `ownDriveC`, the program is another
  // workstation over the same data directory: that directory is its drive C: and holds its key
  // script and its screen file.
  pid_t Start(std::string_view program, std::string_view keys, const fs::path& ownDriveC = {}) {
    const fs::path drive = ownDriveC.empty() ? driveC() : ownDriveC;
    const fs::path screenFile = ownDriveC.empty() ? screen() : ownDriveC / "screen.txt";
    fs::remove(screenFile);
    const std::string path = std::string(VKM_BUILD_ROOT) + "/TLQVKM4/" + std::string(program);
    const std::string keyFile = ((ownDriveC.empty() ? root_ : ownDriveC) / "keys.txt").string();
    WriteBytes(keyFile, keys);
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(data().c_str()) != 0) _exit(127);
      setenv("VKM_CONSOLE", "headless", 1);
      setenv("VKM_KEYS", ("@" + keyFile).c_str(), 1);
      setenv("VKM_SCREEN", screenFile.c_str(), 1);
      setenv("VKM_PRINTER", printerSetting.empty() ? printer().c_str() : printerSetting.c_str(), 1);
      setenv("VKM_DRIVE_C", drive.c_str(), 1);
      setenv("VKM_ROOT", VKM_BUILD_ROOT, 1);
      unsetenv("VKM_MACHINE");
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }
  static int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The snapshots of the last run, each as 25 lines.
  std::vector<std::vector<std::string>> Snapshots() const {
    std::vector<std::vector<std::string>> snaps;
    std::istringstream in(ReadBytes(screen()));
    std::vector<std::string> current;
    std::string line;
    while (std::getline(in, line)) {
      if (line == "\f") {
        snaps.push_back(current);
        current.clear();
      } else {
        current.push_back(line);
      }
    }
    return snaps;
  }
  std::vector<std::string> LastSnapshot() const {
    auto snaps = Snapshots();
    return snaps.empty() ? std::vector<std::string>(25) : snaps.back();
  }
  // The snapshot taken just before the last one (the last is written when the program ends or
  // its keys are used up).
  std::vector<std::string> BeforeLast() const {
    auto snaps = Snapshots();
    return snaps.size() < 2 ? std::vector<std::string>(25) : snaps[snaps.size() - 2];
  }
  // Row r (1-based) of a snapshot.
  static std::string Row(const std::vector<std::string>& snap, int r) {
    return r <= static_cast<int>(snap.size()) ? snap[static_cast<size_t>(r - 1)] : std::string();
  }

  // The text of a snapshot row from a column, one character a column (CP437).
  static std::string At(const std::vector<std::string>& snap, int row, int column, int length) {
    const std::string cells = ToCp437(Row(snap, row));
    if (column - 1 >= static_cast<int>(cells.size())) return {};
    return cells.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
  }
  // The snapshots whose row `row` holds `text` (the programs that end, the stand-ins and the
  // export notice among them, leave snapshots of their own).
  std::vector<std::vector<std::string>> SnapsWith(int row, std::string_view text) const {
    std::vector<std::vector<std::string>> found;
    for (const auto& snap : Snapshots())
      if (ToCp437(Row(snap, row)).find(text) != std::string::npos) found.push_back(snap);
    return found;
  }
  // The nth of them; 25 empty rows when there is none.
  std::vector<std::string> SnapWith(int row, std::string_view text, std::size_t nth = 0) const {
    auto found = SnapsWith(row, text);
    return nth < found.size() ? found[nth] : std::vector<std::string>(25);
  }

  // The lines of a printer job or a spreadsheet file, split at CR LF.
  static std::vector<std::string> CrLfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t p = 0;
    while (p < bytes.size()) {
      size_t end = bytes.find("\r\n", p);
      if (end == std::string::npos) end = bytes.size();
      lines.push_back(bytes.substr(p, end - p));
      p = end + 2;
    }
    return lines;
  }
  // Screen columns `column` to `column + count - 1` of a snapshot row (which is UTF-8).
  static std::string ScreenCells(const std::string& row, int column, int count) {
    std::string out;
    int at = 1;
    for (size_t i = 0; i < row.size();) {
      size_t n = 1;
      const auto c = static_cast<unsigned char>(row[i]);
      if (c >= 0xf0) n = 4;
      else if (c >= 0xe0) n = 3;
      else if (c >= 0xc0) n = 2;
      if (at >= column && at < column + count) out += row.substr(i, n);
      i += n;
      ++at;
    }
    return out;
  }
  // tests/<folder>/golden/<name>.
  static std::string GoldenPath(const std::string& name, std::string_view folder = "reports") {
    return std::string(VKM_SOURCE_DIR) + "/tests/" + std::string(folder) + "/golden/" + name;
  }
  // Compares with tests/<folder>/golden/<name>; VKM_UPDATE_GOLDEN=1 writes it instead (then check
  // it by hand).
  static void ExpectGoldenBytes(const std::string& actual, const std::string& name,
                                std::string_view folder = "reports") {
    const std::string golden = GoldenPath(name, folder);
    if (std::getenv("VKM_UPDATE_GOLDEN")) WriteBytes(golden, actual);
    const std::string expected = ReadBytes(golden);
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_TRUE(actual == expected) << name << " differs from its golden file";
  }

  // The concept codes (positions 193 to 199) of the records of a work index the list was built
  // from.
  std::set<std::string> ListedConcepts(std::string_view index, size_t recordLength) const {
    const std::string bytes = WorkFile(index);
    std::set<std::string> codes;
    for (size_t p = 0; p + recordLength <= bytes.size(); p += recordLength)
      codes.insert(bytes.substr(p + 192, 7));
    return codes;
  }
  // The double at position `position` (1-based) of a record.
  static double DoubleAt(const std::string& record, int position) {
    double v = 0;
    std::memcpy(&v, record.data() + position - 1, 8);
    return v;
  }

  // A print spooler that takes every job and fails the first time (a stopped queue): the runs
  // print to it, and the job of try n is left in spooler.n beside it.
  fs::path UseSpoolerThatFailsOnce() {
    const fs::path spooler = root_ / "spooler";
    WriteBytes(spooler,
               "#!/bin/sh\n"
               "n=1; while [ -e \"$0.$n\" ]; do n=$((n+1)); done\n"
               "cat > \"$0.$n\"\n"
               "[ \"$n\" -gt 1 ]\n");
    fs::permissions(spooler, fs::perms::owner_all);
    printerSetting = "|" + spooler.string();
    return spooler;
  }
  // What try n of the spooler got.
  std::string Spooled(int n) const { return ReadBytes(root_ / ("spooler." + std::to_string(n))); }
  bool SpooledAt(int n) const { return fs::exists(root_ / ("spooler." + std::to_string(n))); }

  std::string Printed() const { return ReadBytes(printer()); }
  std::string DataFile(std::string_view name) const { return ReadBytes(data() / name); }
  std::string WorkFile(std::string_view name) const { return ReadBytes(driveC() / name); }
  bool HasDataFile(std::string_view name) const { return fs::exists(data() / name); }

  fs::path root_;
};

// Record 1 of the report request ("066"), positions 35 to 46 holding a mark of their own.
inline std::string ReportRequestRecord(std::string_view from, std::string_view to,
                                       float fromRecord, float toRecord, char group,
                                       std::string_view file, char mode) {
  std::string r(46, ' ');
  r.replace(0, 7, from);
  r.replace(7, 7, to);
  std::memcpy(r.data() + 14, &fromRecord, 4);
  std::memcpy(r.data() + 18, &toRecord, 4);
  r[22] = group;
  r.replace(23, file.size(), file);
  r[33] = mode;
  r.replace(34, 12, "RESERVADO123");
  return r;
}

// A report program started with the report request its selection program writes.
class RequestedReportRun : public ReportRun {
 protected:
  void WriteRequest(const std::string& r) { WriteBytes(driveC() / "066TST.VKM", r); }
  std::string RequestFile() const { return WorkFile("066TST.VKM"); }
};

}  // namespace vkm::testing
