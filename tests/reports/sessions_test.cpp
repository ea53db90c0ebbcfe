// Two sessions of CC1VKM at once on one machine, drive C: left to its default, over one data
// directory: each builds its work index on a drive of its own and gives the spreadsheet it gives
// alone.
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "report_fixture.h"

namespace vkm::testing {
namespace {

// The whole catalogue, and a range of it, each into its own spreadsheet, output mode "1".
constexpr std::string_view WholeKeys = "{Enter}{Enter}{Enter}TODO{Enter}1{F1}{End}{Esc}";
constexpr std::string_view RangeKeys = "60100506011500{Enter}RANGO{Enter}1{F1}{End}{Esc}";

class TwoSessions : public ReportRun {
 protected:
  fs::path State() const { return root_ / "state"; }
  fs::path DefaultDrive(int number) const {
    return State() / "vkm" / (number == 1 ? "c" : "c" + std::to_string(number));
  }

  // A session of its own, drive C: left to its default; its key script is read from `keys`.
  pid_t StartSession(const std::string& name, const fs::path& keys) {
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(data().c_str()) != 0) _exit(127);
      setenv("VKM_CONSOLE", "headless", 1);
      setenv("VKM_KEYS", ("@" + keys.string()).c_str(), 1);
      setenv("VKM_PRINTER", (root_ / (name + ".prn")).c_str(), 1);
      setenv("VKM_ROOT", VKM_BUILD_ROOT, 1);
      setenv("XDG_STATE_HOME", State().c_str(), 1);
      unsetenv("VKM_DRIVE_C");
      unsetenv("VKM_SCREEN");
      unsetenv("VKM_MACHINE");
      const std::string path = std::string(VKM_BUILD_ROOT) + "/TLQVKM4/CC1VKM";
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }

  int RunAlone(const std::string& name, std::string_view keys) {
    const fs::path file = root_ / (name + ".keys");
    WriteBytes(file, keys);
    return Wait(StartSession(name, file));
  }
};

// A key script behind a gate: a FIFO at the script's path, so the session's first program
// waits at its start (its drive C: already held) until the test opens the gate. Opening it puts
// the script as a plain file in the FIFO's place for the programs the session starts later and
// hands it to the waiting one.
class GatedKeys {
 public:
  GatedKeys(fs::path path, std::string_view script) : path_(std::move(path)), script_(script) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  }
  ~GatedKeys() {
    if (writer_ >= 0) ::close(writer_);
  }
  // True once the program waits at the gate.
  bool AwaitProgram() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((writer_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void Open() {
    const fs::path plain = path_.string() + ".plain";
    WriteBytes(plain, script_);
    fs::rename(plain, path_);
    EXPECT_EQ(::write(writer_, script_.data(), script_.size()), static_cast<ssize_t>(script_.size()));
    ::close(writer_);
    writer_ = -1;
  }

 private:
  fs::path path_;
  std::string script_;
  int writer_ = -1;
};

TEST_F(TwoSessions, EachGivesItsSoloSpreadsheet) {
  dataset::BuildBenchmark(data(), 3000);
  ASSERT_EQ(RunAlone("whole", WholeKeys), 0);
  ASSERT_EQ(RunAlone("range", RangeKeys), 0);
  const std::string whole = DataFile("TODO.CSV");
  const std::string range = DataFile("RANGO.CSV");
  ASSERT_GT(CrLfLines(whole).size(), CrLfLines(range).size());
  ASSERT_GT(CrLfLines(range).size(), 1000u);

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(data() / "TODO.CSV");
    fs::remove(data() / "RANGO.CSV");
    GatedKeys wholeGate(root_ / ("whole" + std::to_string(round)), WholeKeys);
    GatedKeys rangeGate(root_ / ("range" + std::to_string(round)), RangeKeys);
    const pid_t first = StartSession("whole", root_ / ("whole" + std::to_string(round)));
    ASSERT_TRUE(wholeGate.AwaitProgram());
    const pid_t second = StartSession("range", root_ / ("range" + std::to_string(round)));
    ASSERT_TRUE(rangeGate.AwaitProgram());
    // Both sessions are up at once; both go on together.
    wholeGate.Open();
    rangeGate.Open();
    EXPECT_EQ(Wait(first), 0);
    EXPECT_EQ(Wait(second), 0);
    EXPECT_TRUE(DataFile("TODO.CSV") == whole) << "the whole catalogue differs from its solo run";
    EXPECT_TRUE(DataFile("RANGO.CSV") == range) << "the range differs from its solo run";
  }
  // The first session took the default drive, the second the next one; both built their work
  // files there.
  for (int number : {1, 2}) {
    std::size_t files = 0;
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(DefaultDrive(number), missing))
      files += entry.path().filename() != ".vkm-session";
    EXPECT_GT(files, 0u) << DefaultDrive(number);
  }
}

}  // namespace
}  // namespace vkm::testing
