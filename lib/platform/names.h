// DOS file and program names on Linux: drives, the product root, case-blind look-up and the
// refusal of names that would reach outside the place they are meant for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vkm {

// Directory that stands for drive `letter` (VKM_DRIVE_<X>, made absolute, or the per-user default
// ${XDG_STATE_HOME:-~/.local/state}/vkm/<letter in lower case>). The default and drive C: are
// created with mode 0700 when missing; another drive named in VKM_DRIVE_<X> is a place that must
// be there (a removable drive's mount point) and is never made. Empty for anything but a letter.
std::string DriveDirectory(char letter);

// The directory standing for the root of the product drive: VKM_ROOT (made absolute), else the
// tree the running program was installed in: its own directory when that is named "root" or holds
// the shell ZAFRU4, else the parent of its directory when that is so (a program at
// <root>/<DIR>/<NAME>), else its own directory. The answer is put into VKM_ROOT, so the programs
// this one starts share the tree.
std::string ProductRoot();

// Maps a DOS file name to a Linux path: trailing blanks trimmed, "\" to "/", "X:" to the drive's
// directory, no drive to the current directory; an existing file is found without regard to case.
// Of several existing names that differ only in case the exact one wins, else the first in byte
// order; a missing file keeps the name as written. Returns nothing for a name that is not plain
// (see IsPlainName), so a name with a directory in it never reaches a file.
std::optional<std::string> MapFileName(std::string_view dosName);

// A plain name: an optional drive, then a name without "/", "\", "..", control characters or NUL
// (trailing blanks ignored; "." alone is not a name).
bool IsPlainName(std::string_view dosName);

// A typed spreadsheet base name: letters, digits, "_" and "-" only, never a DOS device name.
bool IsSafeSpreadsheetBase(std::string_view base);

// A spreadsheet name read from a request: a safe base name + ".CSV" (trailing blanks ignored).
bool IsSafeSpreadsheetName(std::string_view name);

// Maps a program name of a command line: "\DIR\NAME" to $VKM_ROOT/DIR/NAME, a bare name to
// $VKM_ROOT/NAME, every part found without regard to case. Returns nothing when the name is not a
// program path of the product (a drive, "/", "..", "." or an empty part, control characters).
std::optional<std::string> MapProgramName(std::string_view dosName);

}  // namespace vkm
