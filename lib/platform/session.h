// Internal to the platform layer: the pieces of one program's session that the modules hand each
// other (the console backend, the open files, the program start). Not for programs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vkm::session {

// console: brings up the backend chosen by VKM_CONSOLE (terminal or headless) and the shared
// video page (created by the first program of a session, found by its children through
// VKM_MACHINE). Called once by RunProgram before the program body. The process that created the
// page owns it and removes it at its end; a replacing start keeps the process, and so the page.
void StartConsole();
// console: the last snapshot when headless; the terminal restored. Safe to call more than once
// and from a signal path.
void StopConsole();
// console: around a child start: give the terminal to the child, then take it back and repaint.
void SuspendConsole();
void ResumeConsole();

// files: the records gathered for large writes to the files of drive C: written out (before a
// child start, which may read them); 0 or the failure number.
int WriteGatheredRecords();

// A command line split on blanks and tabs (program start, printer commands); no shell involved.
std::vector<std::string> SplitOnBlanks(std::string_view line);

}  // namespace vkm::session
