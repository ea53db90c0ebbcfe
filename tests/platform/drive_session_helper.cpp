// Test helper for the sessions' drive C:. "hold" writes "hold <pid> <drive C>" to its standard
// output and runs until its standard input ends; "child" writes the same line and starts
// "\S\HOLD hold" (a link to this program) as its child; "replace" writes it and replaces itself
// by "\S\HOLD hold"; "sort" writes the analytic work file "C:084BEN.VKM" of 65,535 records,
// writes the line and sorts the file over and over, by description and by code in turn (each
// order the reverse of the other, so every sort writes the whole file), until its standard input
// ends or it is killed.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/failure.h"
#include "platform/names.h"
#include "platform/program.h"
#include "platform/sortkit.h"

namespace {

void Say(const std::string& mode) {
  const std::string line = mode + " " + std::to_string(getpid()) + " " + vkm::DriveDirectory('C') + "\n";
  if (write(STDOUT_FILENO, line.data(), line.size()) < 0) _exit(2);
}

void RunUntilInputEnds() {
  char byte;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
}

bool InputEnded() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return ::poll(&input, 1, 0) != 0;  // nothing is ever written to it: ready means its end
}

// Record r: the description descends as r grows, the code ascends; the trailing int16 is 1.
void WriteWorkFile() {
  constexpr int Records = 65535, Length = 216;
  std::string bytes(static_cast<std::size_t>(Records) * Length, ' ');
  for (int r = 0; r < Records; ++r) {
    char* record = bytes.data() + static_cast<std::size_t>(r) * Length;
    std::snprintf(record, 7, "%06d", Records - r);
    record[6] = ' ';
    std::snprintf(record + 192, 8, "%07d", r);
    record[199] = ' ';
    record[214] = 1;
    record[215] = 0;
  }
  const std::string path = vkm::DriveDirectory('C') + "/084BEN.VKM";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) _exit(2);
  ::close(fd);
}

void SortUntilInputEnds() {
  const std::string head = "2\\1\\0\\0\\C:084BEN.VKM\\C:084BEN.VKM\\0\\216\\N\\N\\0\\";
  const std::string tail = "0\\Y\\D\\215\\2\\I\\E\\0\\0";
  const std::string byDescription = head + "01\\192\\A\\A\\" + tail;
  const std::string byCode = head + "193\\7\\A\\A\\" + tail;
  for (bool description = true; !InputEnded(); description = !description) {
    int16_t status = 0;
    int32_t count = 0;
    vkm::SortFile(description ? byDescription : byCode, status, count);
    if (status != 0) _exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vkm;
  const std::string mode = argc > 1 ? argv[1] : "hold";
  return RunProgram([&] {
    if (mode == "sort") WriteWorkFile();
    Say(mode);
    if (mode == "child") {
      ChildStart("\\S\\HOLD hold");
    } else if (mode == "replace") {
      ReplaceStart("\\S\\HOLD hold");
    } else if (mode == "sort") {
      SortUntilInputEnds();
    } else {
      RunUntilInputEnds();
    }
  });
}
