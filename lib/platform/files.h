// DOS files by file number: random files of fixed-length records shared between workstations,
// sequential text files, and deleting files. Every primitive reports failures through the
// program's handler (failure.h) with the caller's source line; a statement the handler gives up
// leaves a neutral result (zero bytes, an empty text, a count of 0). A program uses its files from
// one thread, as the BASIC run time did.
//
// Random files are mapped for reading; a file that another program cuts shorter while it is open
// here is not supported (the system only ever deletes and recreates its work files).
#pragma once

#include <cstdint>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vkm {

using Here = std::source_location;

enum class OpenMode {
  Create,     // files the system writes itself: created when missing
  MustExist,  // installation files: a missing one is failure 53
};

// Opens a random file of fixed-length records for shared reading and writing under `fileNumber`
// (1 to 255; another number is failure 52, one already open 55, a name that is not plain 64).
void OpenRandom(int fileNumber, std::string_view dosName, int recordLength,
                OpenMode mode = OpenMode::Create, Here here = Here::current());

// Reads record `recordNumber` (1-based) into `record` (its size is the record length); bytes
// beyond the end of the file read as zero. Reads take no lock and are cheap (served from a
// mapping of the file). A record number below 1 is failure 63; a buffer that is not the record
// length is failure 50.
void GetRecord(int fileNumber, long recordNumber, std::span<char> record, Here here = Here::current());

// Writes record `recordNumber` under an exclusive lock of its bytes; writing past the end extends
// the file (the gap reads as zero bytes). A lock held elsewhere is failure 70; the record is
// written with one pwrite, so no reader sees half of it.
void PutRecord(int fileNumber, long recordNumber, std::span<const char> record,
               Here here = Here::current());

// Read-modify-write of a shared record: lock the record (failure 70 while another workstation
// holds it), read it again, change only your bytes, PutRecord, unlock. PutRecord of a record
// locked so keeps the lock.
void LockRecord(int fileNumber, long recordNumber, Here here = Here::current());
void UnlockRecord(int fileNumber, long recordNumber, Here here = Here::current());

// Number of whole records in the file (LOF / record length).
long RecordCount(int fileNumber, Here here = Here::current());

// Sequential text files.
enum class TextMode { Input, Output, Append };
void OpenText(int fileNumber, std::string_view dosName, TextMode mode, Here here = Here::current());
// PRINT #: writes `text`, ending the line with CR LF when `endLine`.
void PrintText(int fileNumber, std::string_view text, bool endLine = true, Here here = Here::current());
// LINE INPUT #: one line without its CR LF or LF; input stops at byte 26 (end of file).
// Reading past the end is failure 62.
std::string LineInput(int fileNumber, Here here = Here::current());
// INPUT # of one item of comma-separated text: a quoted item may hold commas; blanks around
// unquoted items are dropped. Reading past the end is failure 62.
std::string InputItem(int fileNumber, Here here = Here::current());
// The items of one line of comma-separated text, each read as InputItem reads it (a quoted item
// may hold commas and loses its quotes; blanks around unquoted items are dropped; a comma at the
// end of the line is followed by an empty item). An empty line holds one empty item.
std::vector<std::string> SplitItems(std::string_view line);
// EOF(n) for a text file opened for input: true when no byte is left before the end of the file
// (or its byte 26).
bool AtEnd(int fileNumber, Here here = Here::current());

// CLOSE n: a text file opened for output gets its last line written. Closing a number that is not
// open does nothing.
void CloseFile(int fileNumber, Here here = Here::current());
// The records of drive C: still waiting for a large write written out (before a child start,
// which may read them); a failure is reported like that of any write.
void WriteGatheredRecords(Here here = Here::current());
// CLOSE: every file of the program. The records still waiting for a large write on drive C: go
// out first, a failure of theirs reported like that of any write; text files get their last line
// written without a report.
void CloseAllFiles(Here here = Here::current());
// Every file closed with nothing reported: on the way out of a program that is ending anyway
// (the fatal message, keys used up).
void CloseAllFilesQuietly();
bool IsOpen(int fileNumber);

// KILL: deletes a file; a missing file is failure 53.
void Kill(std::string_view dosName, Here here = Here::current());
// Whether a file of that name exists (never a failure).
bool FileExists(std::string_view dosName);

}  // namespace vkm
