// Test helper for the sessions' drive C:. "hold" writes "hold <pid> <drive C>" to its standard
// output and runs until its standard input ends; "child" writes the same line and starts
// "\S\HOLD hold" (a link to this program) as its child; "replace" writes it and replaces itself
// by "\S\HOLD hold".
#include <unistd.h>

#include <string>

#include "platform/failure.h"
#include "platform/names.h"
#include "platform/program.h"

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

}  // namespace

int main(int argc, char** argv) {
  using namespace vkm;
  const std::string mode = argc > 1 ? argv[1] : "hold";
  return RunProgram([&] {
    Say(mode);
    if (mode == "child") {
      ChildStart("\\S\\HOLD hold");
    } else if (mode == "replace") {
      ReplaceStart("\\S\\HOLD hold");
    } else {
      RunUntilInputEnds();
    }
  });
}
