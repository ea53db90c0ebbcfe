// CC8VKM over the largest point-of-sale list: "ASC-B" with every PLU code from 1 to 99999, in
// descending order. Headless: the whole range, output mode "2", F1 (printed catalogue and
// spreadsheet file), leave. Measured with the modifiers left out (the 72,900 detail PLUs that are
// not modifiers and the categories above them) and with them (all 99,999 lines), to the list and
// for the whole run, with the peak memory of the program.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dataset.h"

namespace {

namespace fs = std::filesystem;

const fs::path Root = fs::temp_directory_path() / "vkm-cc8vkm-bench";

// The benchmark lives in <build>/bench; the programs in <build>/root.
std::string BuildRoot() {
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "root").string();
}

void EnsureData() {
  if (fs::exists(Root / "data" / "ASC-B")) return;
  fs::create_directories(Root / "c");
  vkm::dataset::Build(
      "company \"BANCO DE PRUEBAS\"\n"
      "limits raw=1x10 labour=1x10 equipment=1x10 basic=1x10 superbasic=1x10 concept=1x10\n"
      "date 01 Ene 25\n"
      "files INSUMBEN.VKM EMPREBEN.VKM BASICBEN.VKM CONCEBEN.VKM DATO5BEN.VKM SUPERBEN.VKM\n"
      "percentages tool=3.5 indirect=12.5 vat=16\n",
      Root / "data");
  std::ofstream file(Root / "data" / "ASC-B", std::ios::binary | std::ios::trunc);
  for (int plu = 99999; plu >= 1; --plu) {
    const std::string text = std::to_string(plu);
    file << "1,P" << text << ",\"NPRODUCTO " << text << "\",\"C" << text
         << "\",12,0010,A,0020,1,0,x,x,x,x,x,x,x,x,01,02,03,04,05,06," << 1000 + plu % 9000
         << "00,1250,,000000\r\n";
  }
}

// Runs CC8VKM with the keys; gives the wall time in seconds, the peak resident size in KB, the
// processor time and the exit status.
double RunCc8vkm(const std::string& keys, long& peakKb, double& cpuSeconds, int& exitStatus) {
  const std::string root = BuildRoot();
  const std::string path = root + "/TLQVKM4/CC8VKM";
  fs::remove(Root / "printer.prn");
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir((Root / "data").c_str()) != 0) _exit(127);
    setenv("VKM_CONSOLE", "headless", 1);
    setenv("VKM_KEYS", keys.c_str(), 1);
    setenv("VKM_DRIVE_C", (Root / "c").c_str(), 1);
    setenv("VKM_PRINTER", (Root / "printer.prn").c_str(), 1);
    setenv("VKM_ROOT", root.c_str(), 1);
    unsetenv("VKM_SCREEN");
    unsetenv("VKM_MACHINE");
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  peakKb = usage.ru_maxrss;
  cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Plu inicial, Plu final, Modificadores (state.range(0): 1 = "SI"), Detalle, the file name by
// Enter, output mode "2"; then the whole run or only the way to the list (the keys are used up
// there).
void Measure(benchmark::State& state, bool wholeRun) {
  EnsureData();
  const std::string modifiers = state.range(0) == 1 ? "SI" : "{Enter}";
  const std::string keys = "{Enter}{Enter}" + modifiers + "{Enter}{Enter}2" +
                           (wholeRun ? "{F1}{End}{Esc}" : "");
  for (auto _ : state) {
    long peak = 0;
    double cpu = 0;
    int exitStatus = 0;
    state.SetIterationTime(RunCc8vkm(keys, peak, cpu, exitStatus));
    // 0 after the whole run; 3 when the keys are used up at the list.
    if (exitStatus != (wholeRun ? 0 : 3)) {
      state.SkipWithError("CC8VKM did not reach its end");
      break;
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
    state.counters["cpu_s"] = cpu;
  }
}

void ToTheList(benchmark::State& state) { Measure(state, false); }
void WholeRun(benchmark::State& state) { Measure(state, true); }

BENCHMARK(ToTheList)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WholeRun)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
