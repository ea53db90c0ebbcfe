// A program's main(): the console brought up, the body run, and the console shut down on every
// way out (a normal end, the end asked for by the failure handler, any other fault, a signal).
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/console_backend.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/session.h"

namespace vkm {
namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnEndingSignal(int number) {
  console::EmergencyStop();
  std::signal(number, SIG_DFL);
  std::raise(number);
}

void CatchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (const int number : EndingSignals) sigaddset(&action.sa_mask, number);
  for (const int number : EndingSignals) sigaction(number, &action, nullptr);
}

// A print job the program left open goes out too, as its lines would have on paper.
void CloseFilesQuietly() {
  session::ClosePrintJob();
  CloseAllFilesQuietly();
}

}  // namespace

int RunProgram(const std::function<void()>& body) {
  // Before the console and any file: a drive C: that is not this session's is left alone.
  if (std::string refused; !session::ClaimDriveC(refused)) {
    std::fprintf(stderr, "%s\n", refused.c_str());
    return ExitFatal;
  }
  CatchEndingSignals();
  int status = ExitNormal;
  try {
    session::StartConsole();
    body();
    // What waits on drive C: goes out while the handler can still report a failure of it.
    CloseAllFiles();
  } catch (const ProgramEnd& end) {
    status = end.status();
  } catch (const std::exception& fault) {
    // The terminal first, so the message is readable after the program.
    session::StopConsole();
    std::fprintf(stderr, "%s\n", fault.what());
    status = ExitFatal;
  } catch (...) {
    session::StopConsole();
    std::fprintf(stderr, "the program ended by an unknown fault\n");
    status = ExitFatal;
  }
  try {
    CloseFilesQuietly();
  } catch (...) {
    if (status == ExitNormal) status = ExitFatal;
  }
  session::StopConsole();
  session::ReleaseDriveC();
  return status;
}

}  // namespace vkm
