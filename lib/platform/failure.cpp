// The run-time failure path: every primitive that fails hands its failure number and the line of
// the failing statement to the program's one handler, which says retry, go on or end.
#include "platform/failure.h"

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/files.h"

namespace vkm {

namespace {

FailureHandler& InstalledHandler() {
  static FailureHandler handler;
  return handler;
}

std::string_view BaseName(const char* path) {
  std::string_view name = path != nullptr ? path : "";
  auto slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

[[noreturn]] void EndFatal() {
  CloseAllFilesQuietly();
  throw ProgramEnd(ExitFatal);
}

}  // namespace

void SetFailureHandler(FailureHandler handler) { InstalledHandler() = std::move(handler); }

bool RaiseFailure(int number, std::source_location where) {
  // A copy, so that a handler that installs another one (or itself fails) is not destroyed
  // while it runs.
  FailureHandler handler = InstalledHandler();
  if (!handler) {
    std::string_view file = BaseName(where.file_name());
    std::fprintf(stderr, "Error %d at %.*s:%u\n", number, static_cast<int>(file.size()), file.data(),
                 static_cast<unsigned>(where.line()));
    std::fflush(stderr);
    EndFatal();
  }
  switch (handler(Failure{number, where})) {
    case Resume::Retry:
      return true;
    case Resume::Next:
      return false;
    case Resume::End:
      break;
  }
  EndFatal();
}

int FailureNumberOf(int errnoValue, bool lockRequest) {
  if (lockRequest && (errnoValue == EAGAIN || errnoValue == EACCES)) return failure::PermissionDenied;
  switch (errnoValue) {
    case ENOENT:
      return failure::FileNotFound;
    case ENOTDIR:
    case ELOOP:
      return failure::PathNotFound;
    case ENAMETOOLONG:
      return failure::BadFileName;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case ENOLCK:  // a file system without record locks: writing unlocked would lose updates
      return failure::PathFileAccess;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return failure::DiskFull;
    case EMFILE:
    case ENFILE:
      return failure::TooManyFiles;
    default:
      return failure::DeviceIoError;
  }
}

void EndProgram(int status, std::source_location here) {
  if (status == ExitNormal) {
    CloseAllFiles(here);
  } else {
    CloseAllFilesQuietly();
  }
  throw ProgramEnd(status);
}

}  // namespace vkm
