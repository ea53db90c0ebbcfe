// Program start: command lines mapped to the product tree, the message of a program that cannot
// be started, the built-in DEL, and the replacing start (in place, files closed, session kept).
#include "platform/program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/headless_run.h"
#include "../common/temp_dir.h"
#include "platform/console.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/session.h"

namespace vkm {
namespace {

namespace fs = std::filesystem;

using testing::ReadAll;

std::string ScreenText(int row, int column, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(ScreenChar(row, column + i));
  return text;
}

class ProgramStartTest : public testing::TempDirTest {
 protected:
  ProgramStartTest() : TempDirTest({.prefix = "vkm-start", .dirs = {"root", "data", "c"}}) {}

  void SetUp() override {
    TempDirTest::SetUp();
    if (HasFatalFailure()) return;
    ::setenv("VKM_ROOT", (base_ / "root").c_str(), 1);
    ::setenv("VKM_CONSOLE", "headless", 1);
    ::setenv("START_LOG", (base_ / "started").c_str(), 1);
    ::unsetenv("VKM_MACHINE");
    ::unsetenv("VKM_KEYS");
    ::unsetenv("VKM_SCREEN");
    session::StartConsole();
    Cls();
  }
  void TearDown() override {
    session::StopConsole();
    TempDirTest::TearDown();
  }

  // A program that notes its name, its arguments and its current directory.
  void Program(const std::string& relative) {
    const fs::path path = base_ / "root" / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\necho \"${0##*/} $* $(pwd)\" >> \"$START_LOG\"\n";
    fs::permissions(path, fs::perms::owner_all);
  }
  std::string Started() { return ReadAll(base_ / "started"); }
  std::string Data() { return (base_ / "data").string(); }
};

TEST_F(ProgramStartTest, CommandLinesNameProgramsOfTheProductTree) {
  Program("TLQVKM4/CC1VKM");
  Program("ZAFRU4");
  struct Case {
    const char* commandLine;
    std::string started;
  };
  const std::vector<Case> cases = {
      {"\\TLQVKM4\\CC1VKM", "CC1VKM  " + Data() + "\n"},
      {"\\TLQVKM4\\CC1VKM  uno dos", "CC1VKM uno dos " + Data() + "\n"},
      {"\\tlqvkm4\\cc1vkm", "CC1VKM  " + Data() + "\n"},
      {"ZAFRU4", "ZAFRU4  " + Data() + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    fs::remove(base_ / "started");
    ChildStart(c.commandLine);
    EXPECT_EQ(Started(), c.started);
  }
}

TEST_F(ProgramStartTest, AProgramThatCannotBeStartedIsToldAtTheCursor) {
  // A bare name is never looked for in the data directory.
  std::ofstream(base_ / "data" / "ONLYDATA") << "#!/bin/sh\ntrue\n";
  fs::permissions(base_ / "data" / "ONLYDATA", fs::perms::owner_all);
  std::ofstream(base_ / "root" / "NOTEXEC") << "#!/bin/sh\ntrue\n";
  fs::create_directories(base_ / "root" / "TLQVKM4" / "ADIR");
  for (const char* commandLine :
       {"\\TLQVKM4\\MISSING", "ONLYDATA", "NOTEXEC", "\\TLQVKM4\\ADIR", "\\..\\data\\ONLYDATA",
        "..\\data\\ONLYDATA", "/bin/true"}) {
    SCOPED_TRACE(commandLine);
    Cls();
    Locate(5, 10);
    ChildStart(commandLine);
    EXPECT_EQ(ScreenText(5, 10, 24), "Bad command or file name");
    EXPECT_EQ(CursorRow(), 6);
    EXPECT_EQ(CursorColumn(), 1);
  }
  EXPECT_FALSE(fs::exists(base_ / "started"));
}

TEST_F(ProgramStartTest, DelIsBuiltIn) {
  std::ofstream("DATOS.ZIP") << "old archive";
  std::ofstream(base_ / "outside") << "keep";
  ChildStart("DEL DATOS.ZIP");
  EXPECT_FALSE(fs::exists("DATOS.ZIP"));

  struct Case {
    const char* commandLine;
    const char* shown;
  };
  for (const Case& c : {Case{"del datos.zip", "File not found"},
                        Case{"DEL ..\\outside", "File not found"},
                        Case{"DEL", "Required parameter missing"}}) {
    SCOPED_TRACE(c.commandLine);
    Cls();
    Locate(3, 1);
    ChildStart(c.commandLine);
    EXPECT_EQ(ScreenText(3, 1, static_cast<int>(std::string(c.shown).size())), c.shown);
  }
  EXPECT_TRUE(fs::exists(base_ / "outside"));
}

TEST_F(ProgramStartTest, TheStatusOfAStartSaysHowItEnded) {
  const auto script = [&](const char* name, const char* body) {
    std::ofstream(base_ / "root" / name) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(base_ / "root" / name, fs::perms::owner_all);
  };
  script("ENDSOK", "exit 0");
  script("ENDS3", "exit 3");
  script("KILLED", "kill -TERM $$");
  std::ofstream("VIEJO.ZIP") << "old";
  fs::create_directory("UNDIR");
  struct Case {
    const char* commandLine;
    int status;
  };
  for (const Case& c : {Case{"ENDSOK", 0}, Case{"ENDS3", 3}, Case{"KILLED", 128 + SIGTERM},
                        Case{"FALTA", ChildNotStarted}, Case{"DEL VIEJO.ZIP", 0},
                        Case{"DEL VIEJO.ZIP", DeleteFileNotFound}, Case{"DEL UNDIR", DeleteAccessDenied},
                        Case{"DEL UNDIR NADA.ZIP", DeleteAccessDenied}, Case{"DEL", ChildNotStarted}}) {
    SCOPED_TRACE(c.commandLine);
    EXPECT_EQ(ChildStartStatus(c.commandLine), c.status);
  }
  EXPECT_TRUE(fs::is_directory("UNDIR"));
}

TEST_F(ProgramStartTest, AReplacingStartThatCannotStartIsFailure53) {
  OpenText(3, "KEPT.TXT", TextMode::Output);
  std::vector<int> seen;
  SetFailureHandler([&](const Failure& f) {
    seen.push_back(f.number);
    return Resume::Next;
  });
  ReplaceStart("\\TLQVKM4\\MISSING");
  ReplaceStart("");
  EXPECT_THAT(seen, ::testing::ElementsAre(failure::FileNotFound, failure::FileNotFound));
  // Nothing was closed for a program that is not there.
  EXPECT_TRUE(IsOpen(3));
}

// The helper draws, opens a file and replaces itself by its second stage (a link to itself in
// the product tree): same process, no file handed on, the session's page kept.
TEST(ReplacingStart, RunsInPlaceWithFilesClosedAndThePageKept) {
  const fs::path base = testing::MakeTempDir("vkm-replace");
  ASSERT_FALSE(base.empty());
  fs::create_directories(base / "root" / "NEXT");
  fs::create_directories(base / "data");
  fs::create_directories(base / "tmp");
  fs::create_symlink(VKM_BINARY_DIR "/test-helpers/start_replace_helper",
                     base / "root" / "NEXT" / "SECOND");

  const std::string screen = (base / "screen").string();
  const std::string data = (base / "data").string();
  const testing::ChildEnd end = testing::RunChild({
      .program = VKM_BINARY_DIR "/test-helpers/start_replace_helper",
      .arguments = {"first", data},
      .environment = {"VKM_ROOT=" + (base / "root").string(), "VKM_CONSOLE=headless",
                      "VKM_SCREEN=" + screen, "VKM_DRIVE_C=" + data,
                      "TMPDIR=" + (base / "tmp").string(), "PATH=/usr/bin:/bin"},
  });
  ASSERT_NE(end.pid, -1);
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  const pid_t child = end.pid;

  const std::string report = ReadAll(base / "data" / "REPORT.TXT");
  EXPECT_THAT(report, ::testing::HasSubstr("first " + std::to_string(child)));
  EXPECT_THAT(report, ::testing::HasSubstr("second " + std::to_string(child)));
  EXPECT_THAT(report, ::testing::HasSubstr("open files of the first: none"));
  // One snapshot, at the end of the second stage, with the first stage's drawing still there.
  const std::string snapshots = ReadAll(screen);
  EXPECT_EQ(std::count(snapshots.begin(), snapshots.end(), '\f'), 1);
  EXPECT_THAT(snapshots, ::testing::HasSubstr("drawn by the first"));
  EXPECT_THAT(snapshots, ::testing::HasSubstr("drawn by the second"));
  // The second stage owned the session: its end removed the page.
  for (const auto& entry : fs::recursive_directory_iterator(base / "tmp")) {
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
  }
  fs::remove_all(base);
}

}  // namespace
}  // namespace vkm
