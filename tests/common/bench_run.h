// A program of the build run headless by a benchmark: in <place>/data, with <place>/c as its
// drive C: and <place>/printer.prn as its printer, with its key script; what it cost.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vkm::testing {

struct BenchRun {
  double seconds = 0;     // wall time
  double cpuSeconds = 0;  // user and system time of the program
  long peakKb = 0;        // its peak resident size
  int exitStatus = -1;
};

// The benchmarks live in <build>/bench; the programs in <build>/root.
inline std::string BenchBuildRoot() {
  namespace fs = std::filesystem;
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "root").string();
}

// Runs <build>/root/<program> ("TLQVKM4/CC1VKM") with the keys, without a screen file.
inline BenchRun RunBenchProgram(const std::filesystem::path& place, const std::string& program,
                                const std::string& keys) {
  const std::string root = BenchBuildRoot();
  const std::string path = root + "/" + program;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir((place / "data").c_str()) != 0) _exit(127);
    setenv("VKM_CONSOLE", "headless", 1);
    setenv("VKM_KEYS", keys.c_str(), 1);
    setenv("VKM_DRIVE_C", (place / "c").c_str(), 1);
    setenv("VKM_PRINTER", (place / "printer.prn").c_str(), 1);
    setenv("VKM_ROOT", root.c_str(), 1);
    unsetenv("VKM_SCREEN");
    unsetenv("VKM_MACHINE");
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  BenchRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peakKb = usage.ru_maxrss;
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return run;
}

}  // namespace vkm::testing
