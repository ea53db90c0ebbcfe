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

// drive C: is one session's. Called by RunProgram before the console and before any file: the
// first program of a session takes a lock on its drive C: (with VKM_DRIVE_C unset the first of
// c, c2, c3, ... under StateDirectory() that no other session holds, put into VKM_DRIVE_C for
// the programs it starts), held on a descriptor that survives a replacing start and that the
// programs it starts inherit, so they use it as theirs; the kernel drops it when the last of
// them ends, however it ends. A default drive whose lock cannot be taken (held by another
// session, its lock file a link, a directory or a file this user cannot open, the drive itself no
// directory) is passed by. Answers false, with the line that tells the user why in `refused`,
// when the C: that VKM_DRIVE_C names is held by another session or its lock cannot be taken:
// the program must end untouched. A file system without locks at all is used without. The
// program that takes a drive's lock removes what a killed program left there half written.
bool ClaimDriveC(std::string& refused);
// drive C: this process's hold on it given up (the session's at its first program's end).
void ReleaseDriveC();
// drive C: the descriptor that holds the session's lock, or -1; a printer command is no program
// of the session and does not get it.
int DriveCLock();

// sort kit: whether a file name in a drive is that of a sorted copy that never took its work
// file's name (its program was killed).
bool IsSortLeftover(std::string_view name);

// names: ${XDG_STATE_HOME:-~/.local/state}/vkm, where the per-user defaults lie.
std::string StateDirectory();
// names: a directory and those above it that are missing, each made with mode 0700.
void MakePrivateDirectories(const std::string& path);

// A command line split on blanks and tabs (program start, printer commands); no shell involved.
std::vector<std::string> SplitOnBlanks(std::string_view line);

}  // namespace vkm::session
