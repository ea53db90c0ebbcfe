// Starting other programs. No shell is involved: a command line is split on blanks, its first
// word names the program ("\DIR\NAME" in the product tree, or a bare name in the product root)
// and the other words are its arguments. "DEL" is the one command built in.
#include "platform/program.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/printer.h"
#include "platform/session.h"

extern char** environ;

namespace vkm {

namespace {


bool SameWordIgnoringCase(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

// The file of a program of the product, when there is one that can be run.
std::optional<std::string> ProgramFile(std::string_view name) {
  std::optional<std::string> path = MapProgramName(name);
  if (!path) return std::nullopt;
  struct stat status {};
  if (::stat(path->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  if (::access(path->c_str(), X_OK) != 0) return std::nullopt;
  return path;
}

// The started program finds the same product tree as its caller.
void PassProductRootOn() { ::setenv("VKM_ROOT", ProductRoot().c_str(), 1); }

std::vector<char*> ArgumentsOf(const std::string& program, std::vector<std::string>& words) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (std::size_t i = 1; i < words.size(); ++i) argv.push_back(words[i].data());
  argv.push_back(nullptr);
  return argv;
}

// DEL name ...: what DOS answered is shown where the cursor is; the caller goes on either way.
int DeleteFiles(const std::vector<std::string>& words) {
  if (words.size() < 2) {
    Print("Required parameter missing", true);
    return ChildNotStarted;
  }
  int status = 0;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::optional<std::string> path = MapFileName(words[i]);
    if (path && ::unlink(path->c_str()) == 0) continue;
    const bool missing = !path || errno == ENOENT || errno == ENOTDIR;
    Print(missing ? "File not found" : "Access denied", true);
    status = missing && status != DeleteAccessDenied ? DeleteFileNotFound : DeleteAccessDenied;
  }
  return status;
}

}  // namespace

void ChildStart(std::string_view commandLine, std::source_location here) {
  ChildStartStatus(commandLine, here);
}

int ChildStartStatus(std::string_view commandLine, std::source_location here) {
  std::vector<std::string> words = session::SplitOnBlanks(commandLine);
  if (words.empty()) return 0;
  // The child (or DEL) finds every record this program wrote.
  WriteGatheredRecords(here);
  if (SameWordIgnoringCase(words[0], "DEL")) return DeleteFiles(words);
  const std::optional<std::string> program = ProgramFile(words[0]);
  if (!program) {
    Print("Bad command or file name", true);
    return ChildNotStarted;
  }
  std::vector<char*> argv = ArgumentsOf(*program, words);
  PassProductRootOn();
  std::fflush(nullptr);

  session::SuspendConsole();
  pid_t child = -1;
  const int started = ::posix_spawn(&child, program->c_str(), nullptr, nullptr, argv.data(), environ);
  int status = 0;
  pid_t waited = -1;
  if (started == 0) {
    while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
  }
  session::ResumeConsole();

  if (started != 0) {
    Print("Bad command or file name", true);
    return ChildNotStarted;
  }
  if (waited < 0) return ChildNotStarted;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : ChildNotStarted;
}

void ReplaceStart(std::string_view commandLine, std::source_location here) {
  for (;;) {
    std::vector<std::string> words = session::SplitOnBlanks(commandLine);
    const std::optional<std::string> program =
        words.empty() ? std::nullopt : ProgramFile(words[0]);
    if (program) {
      std::vector<char*> argv = ArgumentsOf(*program, words);
      PassProductRootOn();
      WriteGatheredRecords(here);
      CloseAllFiles();
      session::ClosePrintJob();
      std::fflush(nullptr);
      // The session (the shared page, the key queue) goes on with the new program, which runs
      // in this same process and so owns it as this one did.
      session::SuspendConsole();
      ::execv(program->c_str(), argv.data());
      session::ResumeConsole();
    }
    if (!RaiseFailure(failure::FileNotFound, here)) return;
  }
}

}  // namespace vkm

namespace vkm::session {

std::vector<std::string> SplitOnBlanks(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    if (end > at) words.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace vkm::session
