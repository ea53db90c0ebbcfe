#include "screen/errorhandler.h"

#include <chrono>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "screen/messages.h"

namespace vkm {

namespace {

// How long a lock held by another workstation is left alone before the statement is tried again.
constexpr std::chrono::milliseconds kLockRetryDelay{50};

// A retried statement must find the program's colour and cursor as it left them (a report run
// sets its colour once and then writes every percentage), so the handler's own output does not
// leak into what the program draws next.
class KeepScreenState {
 public:
  KeepScreenState()
      : row_(CursorRow()), column_(CursorColumn()), foreground_(CurrentForeground()),
        background_(CurrentBackground()) {}
  ~KeepScreenState() {
    Color(foreground_, background_);
    Locate(row_, column_);
  }
  KeepScreenState(const KeepScreenState&) = delete;
  KeepScreenState& operator=(const KeepScreenState&) = delete;

 private:
  int row_, column_, foreground_, background_;
};

// The texts of the handler, with the cursor then parked at the start of row 24 where the
// handler writes on row 24; on row 23 it stays after the text.
void ShowHandlerText(int row, const std::string& text) {
  Color(16, 15);
  Locate(row, 1);
  Print(text);
  if (row == 24) {
    Locate(23, 2);
    Print("", true);
  }
}

// A number as PRINT writes it: its sign position (a blank) before it and one blank after it.
std::string PrintedNumber(long value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

}  // namespace

std::string FatalErrorText(int number, long line) {
  return "Error en los datos " + PrintedNumber(number) + " Linea " + PrintedNumber(line) +
         ". Llame a TALQUE.";
}

Resume RuntimeErrorHandler(const Failure& failure, const RuntimeErrorOptions& options) {
  const int row = options.messageRow == 23 ? 23 : 24;
  switch (failure.number) {
    case failure::PermissionDenied: {
      {
        KeepScreenState keep;
        ShowHandlerText(row, "pd...");
      }
      Refresh();
      std::this_thread::sleep_for(kLockRetryDelay);
      return Resume::Retry;
    }
    case failure::DeviceTimeout:
    case failure::DeviceFault:
    case failure::OutOfPaper: {
      KeepScreenState keep;
      MsgCheckPrinter();
      return Resume::Retry;
    }
    case failure::FileNotFound:
      if (options.missingFileFlag != nullptr) {
        *options.missingFileFlag = 1;
        return Resume::Next;
      }
      break;
    default:
      break;
  }
  ShowHandlerText(row, FatalErrorText(failure.number, static_cast<long>(failure.where.line())));
  InputKeys(1);
  CloseAllFilesQuietly();
  return Resume::End;
}

void InstallRuntimeErrorHandler(RuntimeErrorOptions options) {
  SetFailureHandler([options](const Failure& failure) { return RuntimeErrorHandler(failure, options); });
}

}  // namespace vkm
