// Run-time failures, numbered the way the BASIC run time numbered them, and the one handler a
// program installs for them.
#pragma once

#include <functional>
#include <source_location>
#include <stdexcept>
#include <string>

namespace vkm {

namespace failure {
inline constexpr int IllegalFunctionCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int DivisionByZero = 11;
inline constexpr int DeviceTimeout = 24;
inline constexpr int DeviceFault = 25;
inline constexpr int OutOfPaper = 27;
inline constexpr int FieldOverflow = 50;  // a record buffer that is not the file's record length
inline constexpr int BadFileNumber = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int BadFileMode = 54;
inline constexpr int FileAlreadyOpen = 55;
inline constexpr int DeviceIoError = 57;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEnd = 62;
inline constexpr int BadRecordNumber = 63;
inline constexpr int BadFileName = 64;
inline constexpr int TooManyFiles = 67;
inline constexpr int PermissionDenied = 70;  // a lock held by another workstation
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
}  // namespace failure

struct Failure {
  int number;                  // BASIC failure number
  std::source_location where;  // the statement that failed
};

// What the handler wants done with the failed statement.
enum class Resume {
  Retry,  // execute the failed statement again from its start
  Next,   // give up on it and go on with the next statement
  End,    // end the program (the handler has already shown its message)
};

using FailureHandler = std::function<Resume(const Failure&)>;

// Installs the program's handler; an empty handler restores the default, which writes the
// failure to standard error and ends the program with status 1.
void SetFailureHandler(FailureHandler handler);

// Called by every platform primitive that failed. Returns true when the statement must be retried
// and false when the program goes on with the next statement; ends the program (throws
// ProgramEnd) when the handler says so.
bool RaiseFailure(int number, std::source_location where);

// The failure number of a failed Linux call (errno): 53 a missing file, 76 a missing directory,
// 75 no access, 61 disk full, 70 a lock held elsewhere (EAGAIN/EACCES of a lock request), 67 too
// many open files, 57 any other input/output error.
int FailureNumberOf(int errnoValue, bool lockRequest = false);

// Ending a program unwinds to its main(), which catches this, restores the terminal and exits.
class ProgramEnd : public std::exception {
 public:
  explicit ProgramEnd(int status) : status_(status) {}
  int status() const { return status_; }
  const char* what() const noexcept override { return "program end"; }

 private:
  int status_;
};

// Exit statuses of the test contract.
inline constexpr int ExitNormal = 0;
inline constexpr int ExitFatal = 1;
inline constexpr int ExitKeysUsedUp = 3;

// Closes all files (at a normal end a failure to write what waits on drive C: is reported, as
// CLOSE reports it), writes the last snapshot when headless, and unwinds to main().
[[noreturn]] void EndProgram(int status = ExitNormal,
                             std::source_location here = std::source_location::current());

// Runs a program body: installs nothing, catches ProgramEnd, shuts the console down on every way
// out (normal end, fatal failure, signal) and returns the exit status for main().
int RunProgram(const std::function<void()>& body);

}  // namespace vkm
