// The sort of a full concept list: 65,535 records of 232 bytes with 192-byte descriptions.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "platform/sortkit.h"

namespace {

constexpr int kRecords = 65535;
constexpr int kLength = 232;

std::string UnsortedRecords() {
  std::mt19937 random(1);
  const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ";
  std::string bytes(static_cast<size_t>(kRecords) * kLength, '\0');
  for (int r = 0; r < kRecords; ++r) {
    char* record = bytes.data() + static_cast<size_t>(r) * kLength;
    for (int i = 0; i < 192; ++i) record[i] = letters[random() % (sizeof letters - 1)];
    record[230] = 1;  // the trailing int16 that is always 1
  }
  return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
  ::close(fd);
}

void BM_SortConceptIndex(benchmark::State& state) {
  char directory[] = "/tmp/sortkit-bench-XXXXXX";
  if (::mkdtemp(directory) == nullptr) std::abort();
  const std::string path = std::string(directory) + "/086.VKM";
  const std::string bytes = UnsortedRecords();
  const auto control = vkm::SortControl::Parse(
      "2\\1\\0\\0\\C:086.VKM\\C:086.VKM\\0\\232\\N\\N\\0\\01\\192\\A\\A\\0\\Y\\D\\231\\2\\I\\E\\0\\0");
  for (auto _ : state) {
    state.PauseTiming();
    WriteAll(path, bytes);
    state.ResumeTiming();
    int32_t count = 0;
    if (vkm::SortFileAtPath(*control, path, path, count) != vkm::sortstatus::Sorted) std::abort();
    benchmark::DoNotOptimize(count);
  }
  ::unlink(path.c_str());
  ::rmdir(directory);
}
BENCHMARK(BM_SortConceptIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
