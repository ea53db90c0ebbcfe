// A small program of the console tests: draws a box in colour, then shows the code of every key it
// reads. "s" starts a copy of itself as a child on the same page, "f" ends it by a fault, "p"
// polls INKEY$ until the next key comes, "q" ends it; the child shows its keys on row 21 and ends
// on "x". Started as "nowinch" it never gets the signal of a new terminal size.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/keyboard.h"
#include "platform/session.h"

using namespace vkm;

namespace {

std::string CodeText(const std::string& key) {
  return (IsExtended(key) ? "e" : "") + std::to_string(KeyCode(key));
}

void StartChild() {
  session::SuspendConsole();
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/proc/self/exe", "console_demo_helper", "child", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  session::ResumeConsole();
}

void Child() {
  Color(14, 2);
  Locate(20, 1);
  Print("CHILD");
  int column = 1;
  for (;;) {
    const std::string key = InputKeys(1);
    if (key == "x") return;
    Color(7, 0);
    Locate(21, column);
    const std::string text = CodeText(key) + " ";
    Print(text);
    column += static_cast<int>(text.size());
  }
}

void Demo() {
  Color(7, 0);
  Cls();
  Color(15, 1);
  Locate(1, 1);
  Print("┌──────────┐"_cp);
  Locate(2, 1);
  Print("│ Demo ñÑé │"_cp);
  Locate(3, 1);
  Print("└──────────┘"_cp);
  Color(30, 4);
  Locate(5, 1);
  Print("BLINK");
  Color(0, 7);
  Print(" 0,7 ");
  Color(7, 0);
  Locate(25, 78);
  Print("END");
  int count = 0;
  int column = 1;
  for (;;) {
    Color(7, 0);
    Locate(10, 1);
    Print("Keys: " + std::to_string(count));
    const std::string key = InputKeys(1);
    if (key == "q") return;
    if (key == "f") throw std::runtime_error("demo fault");
    if (key == "p") {
      std::string next;
      while ((next = Inkey()).empty()) {
      }
      Locate(14, 1);
      Print("polled " + CodeText(next));
      continue;
    }
    if (key == "s") {
      StartChild();
      continue;
    }
    ++count;
    Color(7, 0);
    Locate(12, column);
    const std::string text = CodeText(key) + " ";
    Print(text);
    column += static_cast<int>(text.size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool child = argc > 1 && std::string(argv[1]) == "child";
  if (argc > 1 && std::string(argv[1]) == "nowinch") {
    // The signal of a new terminal size never comes through, as when it comes at the wrong moment.
    sigset_t winch;
    sigemptyset(&winch);
    sigaddset(&winch, SIGWINCH);
    sigprocmask(SIG_BLOCK, &winch, nullptr);
  }
  return RunProgram(child ? Child : Demo);
}
