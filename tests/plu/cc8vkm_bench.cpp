// CC8VKM over the largest point-of-sale list: "ASC-B" with every PLU code from 1 to 99999, in
// descending order. Headless: the whole range, output mode "2", F1 (printed catalogue and
// spreadsheet file), leave. Measured with the modifiers left out (the 72,900 detail PLUs that are
// not modifiers and the categories above them) and with them (all 99,999 lines), to the list and
// for the whole run, with the peak memory of the program.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../common/bench_run.h"
#include "dataset.h"

namespace {

namespace fs = std::filesystem;

const fs::path Root = fs::temp_directory_path() / "vkm-cc8vkm-bench";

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

// Plu inicial, Plu final, Modificadores (state.range(0): 1 = "SI"), Detalle, the file name by
// Enter, output mode "2"; then the whole run or only the way to the list (the keys are used up
// there).
void Measure(benchmark::State& state, bool wholeRun) {
  EnsureData();
  const std::string modifiers = state.range(0) == 1 ? "SI" : "{Enter}";
  const std::string keys = "{Enter}{Enter}" + modifiers + "{Enter}{Enter}2" +
                           (wholeRun ? "{F1}{End}{Esc}" : "");
  for (auto _ : state) {
    fs::remove(Root / "printer.prn");
    const auto run = vkm::testing::RunBenchProgram(Root, "TLQVKM4/CC8VKM", keys);
    // 0 after the whole run; 3 when the keys are used up at the list.
    if (run.exitStatus != (wholeRun ? 0 : 3)) {
      state.SkipWithError("CC8VKM did not reach its end");
      break;
    }
    state.SetIterationTime(run.seconds);
    state.counters["peak_MB"] = static_cast<double>(run.peakKb) / 1024;
    state.counters["cpu_s"] = run.cpuSeconds;
  }
}

void ToTheList(benchmark::State& state) { Measure(state, false); }
void WholeRun(benchmark::State& state) { Measure(state, true); }

BENCHMARK(ToTheList)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WholeRun)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
