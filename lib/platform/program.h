// Starting other programs: a child start (the caller waits and goes on) and a replacing start
// (the program is replaced). No shell is involved; a command line is split on blanks.
#pragma once

#include <source_location>
#include <string_view>

namespace vkm {

// SHELL: runs the command line as a child on the same terminal and waits; its exit status is
// ignored. A program that cannot be started shows "Bad command or file name" at the cursor and
// the caller goes on. "DEL name" is built in. Afterwards the terminal is repainted from the page.
void ChildStart(std::string_view commandLine, std::source_location here = std::source_location::current());

// What ChildStartStatus answers besides a program's own exit status (128 + the signal number for
// a program ended by a signal).
constexpr int ChildNotStarted = -1;     // "Bad command or file name", "Required parameter missing"
constexpr int DeleteFileNotFound = 2;   // DEL: "File not found" for one of its names
constexpr int DeleteAccessDenied = 5;   // DEL: "Access denied" for one of its names (wins over 2)

// The same start, answering how it ended: the program's exit status, 0 for a DEL that deleted
// every name, or one of the values above.
int ChildStartStatus(std::string_view commandLine,
                     std::source_location here = std::source_location::current());

// RUN: closes all files and executes the program in place. When it cannot be started this is
// failure 53 (and returns only if the handler resumes at the next statement).
void ReplaceStart(std::string_view commandLine, std::source_location here = std::source_location::current());

}  // namespace vkm
