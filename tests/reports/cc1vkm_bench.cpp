// CC1VKM over the whole catalogue of 65,535 concepts (10 component lines each, preparations of
// 20 lines), headless: select everything, F1, leave. Measures the way to the list (start, index
// pass, sort), the whole run with the spreadsheet file only (output mode "1") and with the
// printout too (mode "2", the printer a file), and the peak memory of the program.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "../common/bench_run.h"
#include "dataset.h"

namespace {

namespace fs = std::filesystem;

const fs::path Root = fs::temp_directory_path() / "vkm-cc1vkm-bench";

// The roll-up benchmark's composition of every concept, on 15 groups of 4369 concepts.
std::string Description() {
  std::ostringstream d;
  d << "company \"BANCO DE PRUEBAS\"\n"
       "limits raw=1x500 labour=1x50 equipment=1x50 basic=1x200 superbasic=1x100 concept=15x4369\n"
       "date 01 Ene 25\n"
       "files INSUMBEN.VKM EMPREBEN.VKM BASICBEN.VKM CONCEBEN.VKM DATO5BEN.VKM SUPERBEN.VKM\n"
       "percentages tool=3.5 indirect=12.5 vat=16\n";
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  auto code = [](int k, int g, int i) {
    char t[16];
    std::snprintf(t, sizeof t, "%d%02d%04d", k, g, i);
    return std::string(t);
  };
  for (int i = 1; i <= 500; ++i)
    d << "ingredient " << code(1, 1, i) << " \"MATERIA " << i << "\" unit=KG price=" << (1 + next(100000)) / 1000.0 << "\n";
  for (int i = 1; i <= 50; ++i) {
    d << "ingredient " << code(2, 1, i) << " \"MANO " << i << "\" unit=HR price=" << (1 + next(100000)) / 1000.0 << "\n";
    d << "ingredient " << code(3, 1, i) << " \"EQUIPO " << i << "\" unit=HR price=" << (1 + next(100000)) / 1000.0 << "\n";
  }
  for (int b = 1; b <= 200; ++b) {
    d << "basic " << code(4, 1, b) << " \"BASICO " << b << "\" unit=KG\n";
    for (int k = 0; k < 20; ++k) d << "  " << code(1, 1, 1 + next(500)) << " " << (1 + next(999)) / 1000.0 << "\n";
  }
  for (int s = 1; s <= 100; ++s) {
    d << "superbasic " << code(5, 1, s) << " \"SUPERBASICO " << s << "\" group=A unit=KG\n";
    for (int k = 0; k < 10; ++k) d << "  " << code(1, 1, 1 + next(500)) << " " << (1 + next(999)) / 1000.0 << "\n";
    for (int k = 0; k < 5; ++k) d << "  " << code(4, 1, 1 + next(200)) << " " << (1 + next(999)) / 1000.0 << "\n";
  }
  for (int c = 0; c < 65535; ++c) {
    d << "concept " << code(6, c / 4369 + 1, c % 4369 + 1) << " \"CONCEPTO " << c + 1 << "\" unit="
      << (c % 7 == 0 ? "*ORD" : "ORD") << " group=" << static_cast<char>('A' + c % 3) << " labour=" << 5 + next(10) << "\n";
    for (int k = 0; k < 2; ++k) d << "  raw " << code(1, 1, 1 + next(500)) << " " << (1 + next(999)) / 1000.0 << " waste=" << next(10) << "\n";
    for (int k = 0; k < 2; ++k) d << "  raw " << code(4, 1, 1 + next(200)) << " " << (1 + next(999)) / 1000.0 << "\n";
    for (int k = 0; k < 2; ++k) d << "  raw " << code(5, 1, 1 + next(100)) << " " << (1 + next(999)) / 1000.0 << "\n";
    for (int k = 0; k < 2; ++k) d << "  labour " << code(2, 1, 1 + next(50)) << " " << (1 + next(999)) / 1000.0 << "\n";
    for (int k = 0; k < 2; ++k) d << "  equipment " << code(3, 1, 1 + next(50)) << " " << (1 + next(999)) / 1000.0 << "\n";
  }
  return d.str();
}

void EnsureData() {
  if (fs::exists(Root / "data" / "ARCVKM.VKM")) return;
  fs::create_directories(Root / "c");
  vkm::dataset::Build(Description(), Root / "data");
}

// Desde, Hasta, Grupo and the file name by Enter, output mode "1": the list is shown and the
// keys are used up there.
void ToTheList(benchmark::State& state) {
  EnsureData();
  for (auto _ : state) {
    const auto run = vkm::testing::RunBenchProgram(Root, "TLQVKM4/CC1VKM", "{Enter}{Enter}{Enter}{Enter}1");
    state.SetIterationTime(run.seconds);
    state.counters["peak_MB"] = static_cast<double>(run.peakKb) / 1024;
    state.counters["cpu_s"] = run.cpuSeconds;
  }
}

// The whole run in output mode `mode` ("1" spreadsheet only, "2" printed too).
void WholeRun(benchmark::State& state, const std::string& mode) {
  EnsureData();
  for (auto _ : state) {
    fs::remove(Root / "printer.prn");
    const auto run = vkm::testing::RunBenchProgram(
        Root, "TLQVKM4/CC1VKM", "{Enter}{Enter}{Enter}{Enter}" + mode + "{F1}{End}{Esc}");
    state.SetIterationTime(run.seconds);
    state.counters["peak_MB"] = static_cast<double>(run.peakKb) / 1024;
    state.counters["cpu_s"] = run.cpuSeconds;
  }
  if (fs::exists(Root / "printer.prn"))
    state.counters["printed_MB"] = static_cast<double>(fs::file_size(Root / "printer.prn")) / 1e6;
  fs::remove(Root / "printer.prn");
}

void WholeRunSpreadsheet(benchmark::State& state) { WholeRun(state, "1"); }
void WholeRunPrinted(benchmark::State& state) { WholeRun(state, "2"); }

BENCHMARK(ToTheList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WholeRunSpreadsheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WholeRunPrinted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
