// Drive C: is one session's: two sessions with the default drive take one each, a session on a
// drive that another holds, or whose lock cannot be taken, is refused before it touches a file,
// the programs a session starts (children and replacing starts) use its drive, a session that
// ended, killed or not, frees its drive, and what a killed program was writing there is gone once
// the next session takes the drive.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/temp_dir.h"

namespace vkm {
namespace {

namespace fs = std::filesystem;

constexpr const char* Helper = VKM_BINARY_DIR "/test-helpers/drive_session_helper";

// One session: the helper started with a pipe on its standard input (its end ends the "hold")
// and one on its standard output.
struct Session {
  pid_t pid = -1;
  int input = -1;
  int output = -1;
  std::string pending;
};

class DriveSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = testing::MakeTempDir("vkm-sessions");
    ASSERT_FALSE(base_.empty());
    for (const char* dir : {"root/S", "state", "tmp", "data", "quiet/tmp", "quiet/data"})
      fs::create_directories(base_ / dir);
    fs::create_symlink(Helper, base_ / "root" / "S" / "HOLD");
  }
  void TearDown() override {
    for (Session& session : sessions_) End(session);
    fs::remove_all(base_);
  }

  std::string Default(int number) const {
    return (base_ / "state" / "vkm" / (number == 1 ? "c" : "c" + std::to_string(number))).string();
  }

  // Starts the helper in `mode` as the first program of a new session; `settings` are added to
  // (or replace) the usual ones.
  Session& Start(const std::string& mode, const std::vector<std::string>& settings = {},
                 const fs::path& directory = {}) {
    std::vector<std::string> environment = {
        "VKM_ROOT=" + (base_ / "root").string(), "VKM_CONSOLE=headless",
        "XDG_STATE_HOME=" + (base_ / "state").string(), "TMPDIR=" + (base_ / "tmp").string(),
        "HOME=" + base_.string(), "PATH=/usr/bin:/bin"};
    for (const std::string& setting : settings) {
      const std::string name = setting.substr(0, setting.find('=') + 1);
      std::erase_if(environment, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
      environment.push_back(setting);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = Helper;
    std::string word = mode;
    char* argv[] = {program.data(), word.data(), nullptr};

    int in[2], out[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (base_ / "errors").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, (directory.empty() ? base_ / "data" : directory).c_str());
    Session session;
    EXPECT_EQ(::posix_spawn(&session.pid, Helper, &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    session.input = in[1];
    session.output = out[0];
    sessions_.push_back(session);
    return sessions_.back();
  }

  // The next line the session wrote, without its process number ("hold /dir"); "" when it
  // ended first.
  static std::string Line(Session& session) {
    for (;;) {
      if (const auto end = session.pending.find('\n'); end != std::string::npos) {
        std::istringstream words(session.pending.substr(0, end));
        session.pending.erase(0, end + 1);
        std::string mode, pid, drive;
        words >> mode >> pid >> drive;
        return mode + " " + drive;
      }
      pollfd ready{session.output, POLLIN, 0};
      if (::poll(&ready, 1, 20'000) <= 0) return "(no answer)";
      char buffer[512];
      const ssize_t n = ::read(session.output, buffer, sizeof buffer);
      if (n <= 0) return "";
      session.pending.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // Ends the session's hold and answers its exit status (128 + signal when killed).
  static int End(Session& session, int signal = 0) {
    if (session.pid < 0) return -1;
    if (signal != 0) ::kill(session.pid, signal);
    ::close(session.input);
    int status = 0;
    ::waitpid(session.pid, &status, 0);
    ::close(session.output);
    session.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string Errors() const { return testing::ReadAll(base_ / "errors"); }

  static std::string Refusal(const std::string& drive) {
    return "Drive C: " + drive + " is in use by another session; give each session its own VKM_DRIVE_C.\n";
  }
  static std::string Unlockable(const std::string& drive, const std::string& reason) {
    return "Drive C: " + drive + " cannot be locked for this session: " + reason +
           "; give the session a drive of its own in VKM_DRIVE_C.\n";
  }

  // A session started on `drive` whose video page, screen, printer and data directory lie under
  // quiet(), so that a refused one can be seen to have touched nothing.
  fs::path quiet() const { return base_ / "quiet"; }
  Session& StartQuiet(const std::string& drive) {
    return Start("hold",
                 {"VKM_DRIVE_C=" + drive, "TMPDIR=" + (quiet() / "tmp").string(),
                  "VKM_SCREEN=" + (quiet() / "screen").string(),
                  "VKM_PRINTER=" + (quiet() / "printer").string()},
                 quiet() / "data");
  }
  // No video page, no snapshot, nothing in its data directory.
  void ExpectQuietUntouched() const {
    EXPECT_TRUE(fs::is_empty(quiet() / "tmp"));
    EXPECT_TRUE(fs::is_empty(quiet() / "data"));
    EXPECT_FALSE(fs::exists(quiet() / "screen"));
  }

  static std::set<std::string> Entries(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename());
    return names;
  }

  fs::path base_;
  std::deque<Session> sessions_;  // a deque: the references Start answers stay valid
};

TEST_F(DriveSessions, EachSessionWithTheDefaultTakesTheFirstFreeDrive) {
  Session& first = Start("hold");
  EXPECT_EQ(Line(first), "hold " + Default(1));
  Session& second = Start("hold");
  EXPECT_EQ(Line(second), "hold " + Default(2));
  Session& third = Start("hold");
  EXPECT_EQ(Line(third), "hold " + Default(3));

  // An ended session frees its drive for the next one, whether it ended normally or was killed.
  EXPECT_EQ(End(first), 0);
  Session& fourth = Start("hold");
  EXPECT_EQ(Line(fourth), "hold " + Default(1));
  EXPECT_EQ(End(second, SIGKILL), 128 + SIGKILL);
  Session& fifth = Start("hold");
  EXPECT_EQ(Line(fifth), "hold " + Default(2));
  EXPECT_EQ(End(fourth, SIGKILL), 128 + SIGKILL);
  Session& explicitly = Start("hold", {"VKM_DRIVE_C=" + Default(1)});
  EXPECT_EQ(Line(explicitly), "hold " + Default(1));
  EXPECT_EQ(Errors(), "");
}

TEST_F(DriveSessions, ASessionOnADriveAnotherHoldsEndsBeforeTouchingAFile) {
  const std::string shared = (base_ / "shared").string();
  Session& holder = Start("hold", {"VKM_DRIVE_C=" + shared});
  EXPECT_EQ(Line(holder), "hold " + shared);

  Session& refused = StartQuiet(shared);
  EXPECT_EQ(Line(refused), "");  // the program never ran
  EXPECT_EQ(End(refused), 1);
  EXPECT_EQ(Errors(), Refusal(shared));
  // Nothing on the drive either.
  ExpectQuietUntouched();
  std::vector<std::string> onDrive;
  for (const auto& entry : fs::directory_iterator(shared)) onDrive.push_back(entry.path().filename());
  EXPECT_THAT(onDrive, ::testing::ElementsAre(".vkm-session"));

  // Killed, the holder frees the drive.
  End(holder, SIGKILL);
  Session& next = Start("hold", {"VKM_DRIVE_C=" + shared});
  EXPECT_EQ(Line(next), "hold " + shared);
}

TEST_F(DriveSessions, TheProgramsASessionStartsUseItsDrive) {
  // A child started by the session's first program works on the drive its caller chose.
  Session& caller = Start("child");
  EXPECT_EQ(Line(caller), "child " + Default(1));
  EXPECT_EQ(Line(caller), "hold " + Default(1));
  Session& other = Start("hold", {"VKM_DRIVE_C=" + Default(1)});
  EXPECT_EQ(End(other), 1);
  EXPECT_EQ(Errors(), Refusal(Default(1)));
  Session& beside = Start("hold");
  EXPECT_EQ(Line(beside), "hold " + Default(2));
  EXPECT_EQ(End(caller), 0);

  // A replacing start keeps the lock without a gap: the drive stays held until the replacing
  // program ends.
  const std::string own = (base_ / "own").string();
  Session& replacing = Start("replace", {"VKM_DRIVE_C=" + own});
  EXPECT_EQ(Line(replacing), "replace " + own);
  EXPECT_EQ(Line(replacing), "hold " + own);
  Session& late = Start("hold", {"VKM_DRIVE_C=" + own});
  EXPECT_EQ(End(late), 1);
  EXPECT_EQ(End(replacing), 0);
  Session& after = Start("hold", {"VKM_DRIVE_C=" + own});
  EXPECT_EQ(Line(after), "hold " + own);
}

// The ways a drive's lock cannot be taken: what makes `drive` so and why it is refused. A lock
// file the user cannot open is one left by a run as another user (root, through sudo); root
// opens any file, so that case is left out when the tests run as root.
struct UnlockableDrive {
  const char* what;
  std::function<void(const fs::path& drive, const fs::path& base)> make;
  std::string reason;
};

std::vector<UnlockableDrive> UnlockableDrives() {
  std::vector<UnlockableDrive> cases = {
      {"lock file a symbolic link",
       [](const fs::path& drive, const fs::path& base) {
         fs::create_directories(drive);
         testing::WriteAll(base / "elsewhere", "theirs");
         fs::create_symlink(base / "elsewhere", drive / ".vkm-session");
       },
       "its lock file .vkm-session is a symbolic link"},
      {"lock file a directory",
       [](const fs::path& drive, const fs::path&) { fs::create_directories(drive / ".vkm-session"); },
       "its lock file .vkm-session is a directory"},
      {"drive a plain file",
       [](const fs::path& drive, const fs::path&) {
         fs::create_directories(drive.parent_path());
         testing::WriteAll(drive, "a file");
       },
       "it is not a directory"},
  };
  if (::geteuid() != 0) {
    cases.push_back({"lock file the user cannot open",
                     [](const fs::path& drive, const fs::path&) {
                       fs::create_directories(drive);
                       testing::WriteAll(drive / ".vkm-session", "");
                       fs::permissions(drive / ".vkm-session", fs::perms::none);
                     },
                     "its lock file .vkm-session cannot be opened (Permission denied)"});
  }
  return cases;
}

TEST_F(DriveSessions, ADefaultDriveWhoseLockCannotBeTakenIsSkipped) {
  for (const UnlockableDrive& unlockable : UnlockableDrives()) {
    SCOPED_TRACE(unlockable.what);
    fs::remove_all(base_ / "state");
    fs::remove(base_ / "elsewhere");
    unlockable.make(Default(1), base_);
    // Every session passes it by, and no two of them share the next one.
    Session& first = Start("hold");
    EXPECT_EQ(Line(first), "hold " + Default(2));
    Session& second = Start("hold");
    EXPECT_EQ(Line(second), "hold " + Default(3));
    EXPECT_EQ(End(first), 0);
    EXPECT_EQ(End(second), 0);
    EXPECT_EQ(Errors(), "");
    if (fs::exists(base_ / "elsewhere")) {
      EXPECT_EQ(testing::ReadAll(base_ / "elsewhere"), "theirs");
    }
  }
}

TEST_F(DriveSessions, ANamedDriveWhoseLockCannotBeTakenEndsBeforeTouchingAFile) {
  const std::string named = (base_ / "named").string();
  for (const UnlockableDrive& unlockable : UnlockableDrives()) {
    SCOPED_TRACE(unlockable.what);
    fs::remove_all(named);
    fs::remove(base_ / "elsewhere");
    fs::remove(quiet() / "screen");
    unlockable.make(named, base_);
    const std::set<std::string> before = fs::is_directory(named) ? Entries(named) : std::set<std::string>{};
    Session& refused = StartQuiet(named);
    EXPECT_EQ(Line(refused), "");  // the program never ran
    EXPECT_EQ(End(refused), 1);
    EXPECT_EQ(Errors(), Unlockable(named, unlockable.reason));
    ExpectQuietUntouched();
    if (fs::is_directory(named)) {
      EXPECT_EQ(Entries(named), before);
    }
    if (fs::exists(base_ / "elsewhere")) {
      EXPECT_EQ(testing::ReadAll(base_ / "elsewhere"), "theirs");
    }
  }
}

// What a killed program was writing on its drive is nobody's once the drive is free: the session
// that takes the drive next removes it, and only it: work and request files, files of other
// names, directories and links stay as they are.
TEST_F(DriveSessions, TheSessionThatTakesADriveRemovesWhatAKilledProgramWasWriting) {
  const fs::path drive = base_ / "drive";
  fs::create_directories(drive);
  const std::vector<std::string> left = {
      ".084BEN.VKM.sort-a1B2c3",  // a sort's result not yet renamed over the work file
      ".050DEM.VKM.sort-ZZ09az",
      "LPTq7Zx9k",                // an empty print spool not yet unlinked
  };
  for (const std::string& name : left) testing::WriteAll(drive / name, name[0] == '.' ? "records" : "");
  const std::vector<std::string> kept = {
      "084BEN.VKM", "055BEN.VKM", "stand-ins.log", ".084BEN.VKM.sort-abc", "084BEN.VKM.sort-a1B2c3",
      ".084BEN.VKM.sort-a1B2c3d", ".084BEN.VKM.sort-a1B.c3", "LPTw8Yv0j" /* not empty */, "LPT1.PRN",
      "LPTq7Zx9k2"};
  for (const std::string& name : kept) testing::WriteAll(drive / name, name == "LPTq7Zx9k2" ? "" : "bytes");
  fs::create_directory(drive / ".073DEM.VKM.sort-Dir123");
  testing::WriteAll(base_ / "elsewhere", "theirs");
  fs::create_symlink(base_ / "elsewhere", drive / ".072DEM.VKM.sort-Lnk123");

  Session& session = Start("hold", {"VKM_DRIVE_C=" + drive.string()});
  EXPECT_EQ(Line(session), "hold " + drive.string());
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert({".vkm-session", ".073DEM.VKM.sort-Dir123", ".072DEM.VKM.sort-Lnk123"});
  EXPECT_EQ(Entries(drive), expected);
  EXPECT_EQ(testing::ReadAll(base_ / "elsewhere"), "theirs");

  // A session on a drive another holds removes nothing there.
  testing::WriteAll(drive / ".084BEN.VKM.sort-Busy12", "records");
  Session& refused = Start("hold", {"VKM_DRIVE_C=" + drive.string()});
  EXPECT_EQ(End(refused), 1);
  EXPECT_TRUE(fs::exists(drive / ".084BEN.VKM.sort-Busy12"));
}

// A drive named in VKM_DRIVE_C can be a directory that other users and programs write in: a
// file of a leftover's name and shape that is not the user's own is not the system's, and stays.
// The user's own leftovers go, on a named drive as on a default one.
TEST_F(DriveSessions, OnlyTheUsersOwnLeftoversGo) {
  const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
  bool canGiveAway = true;
  const struct {
    const char* what;
    fs::path drive;
    std::vector<std::string> settings;
  } drives[] = {
      {"a named drive", base_ / "shared", {"VKM_DRIVE_C=" + (base_ / "shared").string()}},
      {"the default drive", Default(1), {}},
  };
  for (const auto& d : drives) {
    SCOPED_TRACE(d.what);
    fs::create_directories(d.drive);
    fs::permissions(d.drive, fs::perms::owner_all);
    testing::WriteAll(d.drive / ".084BEN.VKM.sort-a1B2c3", "records");  // the user's own
    testing::WriteAll(d.drive / "LPTq7Zx9k", "");
    const std::map<std::string, std::string> foreign = {{".notes.sort-backup", "their notes"}, {"LPTa1b2c3", ""}};
    std::set<std::string> expected = {".vkm-session"};
    for (const auto& [name, bytes] : foreign) {
      testing::WriteAll(d.drive / name, bytes);
      if (::chown((d.drive / name).c_str(), other, static_cast<gid_t>(-1)) == 0) {
        expected.insert(name);
      } else {
        canGiveAway = false;
        fs::remove(d.drive / name);
      }
    }

    Session& session = Start("hold", d.settings);
    EXPECT_EQ(Line(session), "hold " + d.drive.string());
    EXPECT_EQ(Entries(d.drive), expected);
    for (const auto& [name, bytes] : foreign) {
      if (!expected.contains(name)) continue;
      struct stat st {};
      ASSERT_EQ(::lstat((d.drive / name).c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, other) << name;
      EXPECT_EQ(testing::ReadAll(d.drive / name), bytes) << name;
    }
    EXPECT_EQ(End(session), 0);
  }
  if (!canGiveAway)
    GTEST_SKIP() << "files of another user cannot be made here (that takes root): only the user's own "
                    "leftovers were tried";
}

// A sort killed while it writes the sorted work file leaves nothing of its own behind on the
// drive, however often that happens.
TEST_F(DriveSessions, ASortKilledPartWayLeavesTheNextSessionACleanDrive) {
  const std::string drive = (base_ / "drive").string();
  for (int round = 0; round < 8; ++round) {
    Session& sorting = Start("sort", {"VKM_DRIVE_C=" + drive});
    ASSERT_EQ(Line(sorting), "sort " + drive);
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 17 * round));
    EXPECT_EQ(End(sorting, SIGKILL), 128 + SIGKILL);
  }
  Session& next = Start("hold", {"VKM_DRIVE_C=" + drive});
  EXPECT_EQ(Line(next), "hold " + drive);
  EXPECT_EQ(Entries(drive), (std::set<std::string>{".vkm-session", "084BEN.VKM"}));
  EXPECT_EQ(fs::file_size(fs::path(drive) / "084BEN.VKM"), 65535u * 216u);
}

}  // namespace
}  // namespace vkm
