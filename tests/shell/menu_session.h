// A session of the built programs for the end-to-end tests of the shell and the costing main
// menu: a data directory made by the data-set builder, a drive C:, the headless console with a
// key script, and a product root in which every program the menus start is first seen by a probe
// that records its path, how many files of the data directory its caller still holds open and
// the re-entry flag, and then runs the real program.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "menus/MenuTables.h"

namespace vkm::testing {

namespace fs = std::filesystem;

inline std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "\TLQVKM4\CC1VKM" as the probe records it: "TLQVKM4/CC1VKM".
inline std::string ProbeName(std::string_view dosPath) {
  std::string name(dosPath);
  std::replace(name.begin(), name.end(), '\\', '/');
  if (!name.empty() && name.front() == '/') name.erase(0, 1);
  return name;
}

// Every program path the two menu programs start.
inline std::vector<std::string_view> StartedPaths() {
  std::vector<std::string_view> paths;
  for (const MenuTree* tree : {&CostingMenuTree(), &SystemsMenuTree()})
    for (std::string_view path : ProgramPaths(*tree)) paths.push_back(path);
  paths.insert(paths.end(), ShellStartPrograms.begin(), ShellStartPrograms.end());
  paths.push_back(LeaveProgram);
  paths.push_back(EndProgramPath);
  return paths;
}

// The behaviour of the stand-in for a program path ("Notice", "SiblingSystem", ...), or "" when
// the path is not one of the stand-ins (a program of this system).
inline std::string StandInKind(std::string_view dosPath) {
  const std::string wanted = ProbeName(dosPath);
  std::ifstream table(std::string(VKM_SOURCE_DIR) + "/standins/standins.txt");
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string dir, name, kind;
    words >> dir >> name >> kind;
    if ((dir == "." ? name : dir + "/" + name) == wanted) return kind;
  }
  return "";
}

// The key a started program takes from the script before it returns: the stand-ins that show a
// notice take one (the menus ignore "x"), the others none.
inline std::string KeysFor(std::string_view dosPath) {
  const std::string kind = StandInKind(dosPath);
  return kind == "Notice" || kind == "SiblingSystem" ? "x" : "";
}

struct ProgramRun {
  int status = -1;
  std::vector<std::string> snapshots;  // 25 lines each, joined with "\n"
};

// Row `row` (1-25) of a snapshot.
inline std::string Row(const std::string& snapshot, int row) {
  const std::vector<std::string> rows = Lines(snapshot);
  return row >= 1 && row <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row - 1)] : "";
}

class MenuSession : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vkm-shell-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    data_ = dir_ / "data";
    driveC_ = dir_ / "c";
    root_ = dir_ / "root";
    fs::create_directories(data_);
    fs::create_directories(driveC_);
    fs::create_directories(dir_ / "tmp");
    MakeProbeRoot();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The data set of a test: the company, the working date of the parameter record, the system
  // key, plus the test's own lines.
  void Build(const std::string& extra = "") {
    const std::string description =
        "company \"RESTAURANTE LA PALMA\"\n"
        "date 05 Mar 93\n"
        "systemkey K9z!\n" + extra;
    const fs::path file = dir_ / "description.txt";
    std::ofstream(file) << description;
    const std::string command = std::string(VKM_BINARY_DIR) + "/tools/vkm-build-data '" +
                                file.string() + "' '" + data_.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Runs `program` ("ZAFRU4" or "TLQVKM4/MENVKM4") of the probe root in the data directory.
  ProgramRun Run(const std::string& program, const std::string& keys,
                 const std::string& today = "03-15-2024") {
    const fs::path screen = dir_ / "screen.txt";
    fs::remove(screen);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("VKM_", 0) == 0 || entry.rfind("TMPDIR=", 0) == 0) continue;
      env.push_back(entry);
    }
    env.push_back("VKM_CONSOLE=headless");
    env.push_back("VKM_KEYS=" + keys);
    env.push_back("VKM_SCREEN=" + screen.string());
    env.push_back("VKM_DRIVE_C=" + driveC_.string());
    env.push_back("VKM_ROOT=" + root_.string());
    env.push_back("VKM_TODAY=" + today);
    env.push_back("VKM_PRINTER=" + (dir_ / "printer.txt").string());
    env.push_back("TMPDIR=" + (dir_ / "tmp").string());
    env.insert(env.end(), moreSettings_.begin(), moreSettings_.end());
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string path = (root_ / program).string();

    ProgramRun run;
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(data_.c_str()) != 0) _exit(127);
      char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
      execve(path.c_str(), argv, envp.data());
      _exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << program << " did not end";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::string text = ReadWhole(screen);
    std::string current;
    for (const std::string& line : Lines(text)) {
      if (line == "\f") {
        run.snapshots.push_back(current);
        current.clear();
      } else {
        current += (current.empty() ? "" : "\n") + line;
      }
    }
    return run;
  }

  // The programs started, in order, as the probes saw them ("TLQVKM4/CC1VKM").
  std::vector<std::string> Started() const {
    std::vector<std::string> names;
    for (const std::string& line : Lines(ReadWhole(driveC_ / "probe.log")))
      names.push_back(line.substr(0, line.find(' ')));
    return names;
  }
  // The probe lines whose caller still held files of the data directory open.
  std::vector<std::string> StartsWithOpenFiles() const {
    std::vector<std::string> lines;
    for (const std::string& line : Lines(ReadWhole(driveC_ / "probe.log")))
      if (line.find(" open=0 ") == std::string::npos) lines.push_back(line);
    return lines;
  }
  // The re-entry flag each started program found.
  std::vector<std::string> FlagsSeen() const {
    std::vector<std::string> flags;
    for (const std::string& line : Lines(ReadWhole(driveC_ / "probe.log")))
      flags.push_back(line.substr(line.find("flag=") + 5));
    return flags;
  }
  // The names the stand-ins wrote into stand-ins.log, in order.
  std::vector<std::string> StandInLog() const {
    std::vector<std::string> names;
    for (const std::string& line : Lines(ReadWhole(driveC_ / "stand-ins.log"))) {
      std::string name = line.substr(0, line.find_first_of(" \t"));
      const std::size_t slash = name.find_last_of("\\/");
      if (slash != std::string::npos) name.erase(0, slash + 1);
      names.push_back(name);
    }
    return names;
  }
  void ClearLogs() {
    fs::remove(driveC_ / "probe.log");
    fs::remove(driveC_ / "stand-ins.log");
  }

  std::string DataFile(const std::string& name) const { return ReadWhole(data_ / name); }
  void WriteDataFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(data_ / name, std::ios::binary) << bytes;
  }

  fs::path dir_, data_, driveC_, root_;
  std::vector<std::string> moreSettings_;  // "VKM_X=..." given to every program run as well

 private:
  // A copy of the build's product root made of links, in which every program the two menu
  // programs start is a probe: it notes the start, then runs the stand-in of that path; a program
  // of this system itself is not run (the probe stands for it and returns at once).
  void MakeProbeRoot() {
    const fs::path built = VKM_BUILD_ROOT;
    for (const auto& entry : fs::recursive_directory_iterator(built)) {
      const fs::path target = root_ / fs::relative(entry.path(), built);
      if (entry.is_directory()) fs::create_directories(target);
      else fs::create_symlink(entry.path(), target);
    }
    for (std::string_view path : StartedPaths()) {
      const std::string name = ProbeName(path);
      const fs::path probe = root_ / name;
      fs::create_directories(probe.parent_path());
      fs::remove(probe);
      std::ofstream script(probe);
      script << "#!/bin/sh\n"
                "here=$(pwd -P)\n"
                "open=0\n"
                "for fd in /proc/$PPID/fd/*; do\n"
                "  case \"$(readlink \"$fd\")\" in \"$here\"/*) open=$((open + 1)) ;; esac\n"
                "done\n"
                "flag=$(head -c 1 SISTEMA.VKM 2>/dev/null)\n"
                "echo \"" << name << " open=$open flag=$flag\" >> \"$VKM_DRIVE_C/probe.log\"\n";
      if (StandInKind(path).empty()) script << "exit 0\n";
      else script << "exec '" << (built / name).string() << "' \"$@\"\n";
      script.close();
      fs::permissions(probe, fs::perms::owner_all);
    }
  }
};

}  // namespace vkm::testing
