// The program's open files, by file number. Random files are shared with the other
// workstations: reads take no lock and are served from a read-only shared mapping of the file, so
// that the cost roll-up can read millions of records per pass; every record write is one pwrite
// under an exclusive lock of that record's bytes. Work files on drive C: belong to one
// workstation: their records are written without locks, and records written one after the other
// are gathered into large writes. Text files are read whole when opened for input and written a
// line at a time.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <variant>

#include "platform/failure.h"
#include "platform/names.h"

namespace vkm {

namespace {

constexpr int MaxFileNumber = 255;
constexpr char EndOfFileByte = 26;
constexpr std::size_t MinimumMapping = std::size_t{16} << 20;
// Records written one after the other to a file on drive C: go out in writes of about this size.
constexpr std::size_t GatheredWrite = std::size_t{1} << 20;

// A file of drive C:, which belongs to this workstation alone.
bool OnDriveC(std::string_view dosName) {
  return dosName.size() >= 2 && (dosName[0] == 'C' || dosName[0] == 'c') && dosName[1] == ':';
}

struct RandomFile;
// The one file whose records wait for a large write: records of one file gathered through two
// file numbers would be read stale through the other, or written in the wrong order.
RandomFile* gatheringFile = nullptr;

struct RandomFile {
  int fd = -1;
  std::size_t length = 0;  // record length
  // The mapping reserves more than the file holds, so that a file that grows is usually still
  // covered without a new mapping; only bytes below `known` (a size the file had) are touched.
  const char* map = nullptr;
  std::size_t capacity = 0;
  std::uint64_t known = 0;
  long mappedRecords = 0;  // whole records below min(known, capacity)
  bool mappable = true;
  std::set<long> held;  // records locked by LockRecord
  // A file of drive C:: no record locks, and the records written one after the other wait in
  // `gathered` (the bytes from `gatheredStart` on) until a large write, a read or the close.
  bool local = false;
  std::string gathered;
  std::uint64_t gatheredStart = 0;

  RandomFile() = default;
  RandomFile(const RandomFile&) = delete;
  RandomFile& operator=(const RandomFile&) = delete;
  ~RandomFile() {
    if (fd >= 0) WriteGathered();
    if (gatheringFile == this) gatheringFile = nullptr;
    if (map != nullptr) ::munmap(const_cast<char*>(map), capacity);
    if (fd >= 0) ::close(fd);
  }

  // Writes the gathered records; 0 or the failure number (what did not go out stays gathered).
  int WriteGathered() {
    while (!gathered.empty()) {
      ssize_t n = ::pwrite(fd, gathered.data(), gathered.size(), static_cast<off_t>(gatheredStart));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return FailureNumberOf(errno);
      gathered.erase(0, static_cast<std::size_t>(n));
      gatheredStart += static_cast<std::uint64_t>(n);
      Grown(gatheredStart);
    }
    if (gatheringFile == this) gatheringFile = nullptr;
    return 0;
  }

  // Gathers one record written at `offset`; false when it does not follow the gathered ones.
  bool Gather(std::uint64_t offset, std::span<const char> record) {
    if (gathered.empty()) {
      gatheredStart = offset;
    } else if (offset != gatheredStart + gathered.size()) {
      return false;
    }
    gathered.append(record.data(), record.size());
    gatheringFile = this;
    return true;
  }

  void Unmap() {
    if (map != nullptr) ::munmap(const_cast<char*>(map), capacity);
    map = nullptr;
    capacity = 0;
    mappedRecords = 0;
  }

  void UpdateMappedRecords() {
    std::uint64_t covered = map != nullptr ? std::min<std::uint64_t>(known, capacity) : 0;
    mappedRecords = static_cast<long>(covered / length);
  }

  // Learns the file's size; maps it again when it outgrew the mapping.
  int Refresh() {
    struct stat st;
    if (::fstat(fd, &st) != 0) return FailureNumberOf(errno);
    known = static_cast<std::uint64_t>(st.st_size);
    if (mappable && known > capacity) {
      Unmap();
      std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
      std::size_t wanted = std::max<std::size_t>(static_cast<std::size_t>(known) * 2, MinimumMapping);
      wanted = (wanted + page - 1) / page * page;
      void* address = ::mmap(nullptr, wanted, PROT_READ, MAP_SHARED, fd, 0);
      if (address == MAP_FAILED) {
        mappable = false;  // read with pread from now on
      } else {
        map = static_cast<const char*>(address);
        capacity = wanted;
      }
    }
    UpdateMappedRecords();
    return 0;
  }

  void Grown(std::uint64_t end) {
    if (end > known) {
      known = end;
      UpdateMappedRecords();
    }
  }
};

struct TextFile {
  TextMode mode = TextMode::Input;
  int fd = -1;              // output and append
  std::string content;      // input: the bytes before the end of the file or its byte 26
  std::size_t position = 0;
  std::string pending;      // output not yet written: the line being printed

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile() {
    if (fd >= 0) {
      Flush();
      ::close(fd);
    }
  }

  int Flush() {
    while (!pending.empty()) {
      ssize_t written = ::write(fd, pending.data(), pending.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return FailureNumberOf(errno);
      }
      pending.erase(0, static_cast<std::size_t>(written));
    }
    return 0;
  }
};

using OpenFile = std::variant<RandomFile, TextFile>;

std::array<std::unique_ptr<OpenFile>, MaxFileNumber + 1> openFiles;

bool ValidNumber(int fileNumber) { return fileNumber >= 1 && fileNumber <= MaxFileNumber; }

// Runs one statement: tries it, and on a failure asks the handler whether to try again. Returns
// false when the handler gives the statement up.
template <typename Attempt>
bool Statement(Here here, Attempt attempt) {
  for (;;) {
    int number = attempt();
    if (number == 0) return true;
    if (!RaiseFailure(number, here)) return false;
    // Another workstation holds the lock: give it a moment before trying again.
    if (number == failure::PermissionDenied) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

template <typename Kind>
int Find(int fileNumber, Kind*& file) {
  file = nullptr;
  if (!ValidNumber(fileNumber) || !openFiles[fileNumber]) return failure::BadFileNumber;
  file = std::get_if<Kind>(openFiles[fileNumber].get());
  return file != nullptr ? 0 : failure::BadFileMode;
}

// Byte offset of a record, or nothing for a record number outside the file's possible range.
std::optional<off_t> RecordOffset(const RandomFile& file, long recordNumber) {
  if (recordNumber < 1) return std::nullopt;
  auto index = static_cast<std::uint64_t>(recordNumber - 1);
  if (index > (static_cast<std::uint64_t>(LLONG_MAX) - file.length) / file.length) return std::nullopt;
  return static_cast<off_t>(index * file.length);
}

int LockBytes(int fd, short type, off_t offset, std::size_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = static_cast<off_t>(length);
  lock.l_pid = 0;
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno != EINTR) return FailureNumberOf(errno, true);
  }
  return 0;
}

// Opens a file that must be a regular one; a FIFO or device behind a data name is refused without
// waiting on it.
int OpenRegular(const std::string& path, int flags, int& fd) {
  fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return FailureNumberOf(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fd = -1;
    return failure::PathFileAccess;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return 0;
}

int CheckFreeNumber(int fileNumber) {
  if (!ValidNumber(fileNumber)) return failure::BadFileNumber;
  if (openFiles[fileNumber]) return failure::FileAlreadyOpen;
  return 0;
}

int ReadWhole(int fd, std::string& content) {
  content.clear();
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return FailureNumberOf(errno);
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  // Ctrl-Z ends a DOS text file.
  if (auto end = content.find(EndOfFileByte); end != std::string::npos) content.resize(end);
  return 0;
}

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Consumes a line end (CR LF or LF) at the position, if one is there.
bool SkipLineEnd(TextFile& file) {
  const std::string& text = file.content;
  std::size_t at = file.position;
  if (at < text.size() && text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
    file.position = at + 2;
    return true;
  }
  if (at < text.size() && text[at] == '\n') {
    file.position = at + 1;
    return true;
  }
  if (at + 1 == text.size() && text[at] == '\r') {  // a last line ended by a bare CR
    file.position = at + 1;
    return true;
  }
  return false;
}

bool AtLineEnd(const TextFile& file) {
  const std::string& text = file.content;
  std::size_t at = file.position;
  if (at >= text.size()) return true;
  if (text[at] == '\n') return true;
  return text[at] == '\r' && (at + 1 == text.size() || text[at + 1] == '\n');
}

// One item of comma-separated text; the comma or line end after it is consumed. An item that
// starts a line passes over empty lines before it, as INPUT # does, so a blank line between two
// lines of items does not shift the items that follow it; an item after a comma at the end of a
// line is empty.
std::string ReadItem(TextFile& file) {
  const std::string& text = file.content;
  const bool lineStart = file.position == 0 || text[file.position - 1] == '\n';
  for (;;) {
    while (file.position < text.size() && IsBlank(text[file.position])) ++file.position;
    if (!lineStart || file.position >= text.size() || !AtLineEnd(file) || !SkipLineEnd(file)) break;
  }
  std::string item;
  if (file.position < text.size() && text[file.position] == '"') {
    ++file.position;
    // A quoted item ends at its closing quote; a line that lacks one ends the item at its end.
    while (!AtLineEnd(file) && text[file.position] != '"') item += text[file.position++];
    if (file.position < text.size() && text[file.position] == '"') ++file.position;
    while (!AtLineEnd(file) && text[file.position] != ',') ++file.position;
  } else {
    while (!AtLineEnd(file) && text[file.position] != ',') item += text[file.position++];
    while (!item.empty() && IsBlank(item.back())) item.pop_back();
  }
  if (file.position < text.size() && text[file.position] == ',') {
    ++file.position;
  } else {
    SkipLineEnd(file);
  }
  return item;
}

// The records waiting for a large write written out; 0 or the failure number.
int WriteAllGathered() { return gatheringFile != nullptr ? gatheringFile->WriteGathered() : 0; }

// Before `file` is read, locked or written in place: the records waiting on drive C:, which may
// be its own under another file number, written out.
int WriteGatheredBefore(const RandomFile& file) { return file.local ? WriteAllGathered() : 0; }

void Close(int fileNumber, std::optional<Here> here) {
  if (!ValidNumber(fileNumber) || !openFiles[fileNumber]) return;
  if (auto* random = std::get_if<RandomFile>(openFiles[fileNumber].get()); random != nullptr && here) {
    Statement(*here, [&] {
      RandomFile* file = nullptr;
      if (Find(fileNumber, file) != 0) return 0;  // closed meanwhile by the handler
      return file->WriteGathered();
    });
  }
  if (auto* text = std::get_if<TextFile>(openFiles[fileNumber].get()); text != nullptr && text->fd >= 0) {
    if (here) {
      Statement(*here, [&] {
        TextFile* file = nullptr;
        if (Find(fileNumber, file) != 0) return 0;  // closed meanwhile by the handler
        return file->Flush();
      });
    } else {
      text->Flush();
    }
  }
  openFiles[fileNumber].reset();
}

}  // namespace

void OpenRandom(int fileNumber, std::string_view dosName, int recordLength, OpenMode mode, Here here) {
  Statement(here, [&] {
    if (int number = CheckFreeNumber(fileNumber)) return number;
    if (recordLength < 1) return failure::IllegalFunctionCall;
    // The file may be open under another number with records still gathered.
    if (int number = WriteAllGathered()) return number;
    auto path = MapFileName(dosName);
    if (!path) return failure::BadFileName;
    int flags = O_RDWR | (mode == OpenMode::Create ? O_CREAT : 0);
    int fd = -1;
    if (int number = OpenRegular(*path, flags, fd)) {
      // With O_CREAT a missing entry can only be a missing directory.
      if (number == failure::FileNotFound && mode == OpenMode::Create) return failure::PathNotFound;
      return number;
    }
    auto file = std::make_unique<OpenFile>(std::in_place_type<RandomFile>);
    auto& random = std::get<RandomFile>(*file);
    random.fd = fd;
    random.length = static_cast<std::size_t>(recordLength);
    random.local = OnDriveC(dosName);
    if (int number = random.Refresh()) return number;
    openFiles[fileNumber] = std::move(file);
    return 0;
  });
}

void GetRecord(int fileNumber, long recordNumber, std::span<char> record, Here here) {
  // The common case: a record of the file as this program last knew it, straight from the mapping.
  if (ValidNumber(fileNumber) && openFiles[fileNumber]) {
    if (auto* file = std::get_if<RandomFile>(openFiles[fileNumber].get());
        file != nullptr && record.size() == file->length && recordNumber >= 1 &&
        recordNumber <= file->mappedRecords && (gatheringFile == nullptr || !file->local)) {
      std::memcpy(record.data(), file->map + static_cast<std::size_t>(recordNumber - 1) * file->length,
                  file->length);
      return;
    }
  }
  bool done = Statement(here, [&] {
    RandomFile* file = nullptr;
    if (int number = Find(fileNumber, file)) return number;
    if (record.size() != file->length) return failure::FieldOverflow;
    auto offset = RecordOffset(*file, recordNumber);
    if (!offset) return failure::BadRecordNumber;
    if (int number = WriteGatheredBefore(*file)) return number;
    auto start = static_cast<std::uint64_t>(*offset);
    if (start + file->length > file->known || file->map == nullptr) {
      if (int number = file->Refresh()) return number;
    }
    std::size_t available =
        start >= file->known ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(file->known - start, file->length));
    if (file->map != nullptr && start + available <= file->capacity) {
      std::memcpy(record.data(), file->map + start, available);
    } else {
      std::size_t got = 0;
      while (got < available) {
        ssize_t n = ::pread(file->fd, record.data() + got, available - got, *offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FailureNumberOf(errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
      }
      available = got;
    }
    // Bytes beyond the end of the file read as zero.
    std::memset(record.data() + available, 0, record.size() - available);
    return 0;
  });
  if (!done) std::memset(record.data(), 0, record.size());
}

void PutRecord(int fileNumber, long recordNumber, std::span<const char> record, Here here) {
  bool gathered = false;  // a retry after a failed large write must not gather the record twice
  Statement(here, [&] {
    RandomFile* file = nullptr;
    if (int number = Find(fileNumber, file)) return number;
    if (record.size() != file->length) return failure::FieldOverflow;
    auto offset = RecordOffset(*file, recordNumber);
    if (!offset) return failure::BadRecordNumber;
    if (file->local && file->held.empty()) {
      if (!gathered) {
        if (gatheringFile != nullptr && gatheringFile != file) {
          if (int number = WriteAllGathered()) return number;
        }
        const auto at = static_cast<std::uint64_t>(*offset);
        if (!file->Gather(at, record)) {
          if (int number = WriteAllGathered()) return number;
          file->Gather(at, record);
        }
        gathered = true;
      }
      return file->gathered.size() >= GatheredWrite ? file->WriteGathered() : 0;
    }
    if (int number = WriteGatheredBefore(*file)) return number;
    // Inside a read-modify-write the record is already locked and stays locked after the write.
    bool held = file->held.count(recordNumber) != 0;
    if (!held) {
      if (int number = LockBytes(file->fd, F_WRLCK, *offset, file->length)) return number;
    }
    int result = 0;
    std::size_t written = 0;
    // One pwrite for the record: the other workstations never see half of it.
    while (written < record.size()) {
      ssize_t n = ::pwrite(file->fd, record.data() + written, record.size() - written,
                           *offset + static_cast<off_t>(written));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = FailureNumberOf(errno);
        break;
      }
      written += static_cast<std::size_t>(n);
    }
    if (!held) LockBytes(file->fd, F_UNLCK, *offset, file->length);
    if (result == 0) file->Grown(static_cast<std::uint64_t>(*offset) + file->length);
    return result;
  });
}

namespace {

// Takes (hold) or gives back the lock of one record, and notes it for PutRecord.
void HoldRecord(int fileNumber, long recordNumber, bool hold, Here here) {
  Statement(here, [&] {
    RandomFile* file = nullptr;
    if (int number = Find(fileNumber, file)) return number;
    auto offset = RecordOffset(*file, recordNumber);
    if (!offset) return failure::BadRecordNumber;
    if (int number = WriteGatheredBefore(*file)) return number;
    const short type = hold ? F_WRLCK : F_UNLCK;
    if (int number = LockBytes(file->fd, type, *offset, file->length)) return number;
    if (hold) {
      file->held.insert(recordNumber);
    } else {
      file->held.erase(recordNumber);
    }
    return 0;
  });
}

}  // namespace

void LockRecord(int fileNumber, long recordNumber, Here here) {
  HoldRecord(fileNumber, recordNumber, true, here);
}

void UnlockRecord(int fileNumber, long recordNumber, Here here) {
  HoldRecord(fileNumber, recordNumber, false, here);
}

long RecordCount(int fileNumber, Here here) {
  long count = 0;
  Statement(here, [&] {
    RandomFile* file = nullptr;
    if (int number = Find(fileNumber, file)) return number;
    if (int number = WriteGatheredBefore(*file)) return number;
    if (int number = file->Refresh()) return number;
    count = static_cast<long>(file->known / file->length);
    return 0;
  });
  return count;
}

void OpenText(int fileNumber, std::string_view dosName, TextMode mode, Here here) {
  Statement(here, [&] {
    if (int number = CheckFreeNumber(fileNumber)) return number;
    if (int number = WriteAllGathered()) return number;
    auto path = MapFileName(dosName);
    if (!path) return failure::BadFileName;
    int flags = mode == TextMode::Input    ? O_RDONLY
                : mode == TextMode::Output ? O_WRONLY | O_CREAT | O_TRUNC
                                           : O_WRONLY | O_CREAT | O_APPEND;
    int fd = -1;
    if (int number = OpenRegular(*path, flags, fd)) {
      if (number == failure::FileNotFound && mode != TextMode::Input) return failure::PathNotFound;
      return number;
    }
    auto file = std::make_unique<OpenFile>(std::in_place_type<TextFile>);
    auto& text = std::get<TextFile>(*file);
    text.mode = mode;
    if (mode == TextMode::Input) {
      int number = ReadWhole(fd, text.content);
      ::close(fd);
      if (number != 0) return number;
    } else {
      text.fd = fd;
    }
    openFiles[fileNumber] = std::move(file);
    return 0;
  });
}

void PrintText(int fileNumber, std::string_view text, bool endLine, Here here) {
  TextFile* file = nullptr;
  bool open = Statement(here, [&] {
    if (int number = Find(fileNumber, file)) return number;
    return file->mode == TextMode::Input ? failure::BadFileMode : 0;
  });
  if (!open) return;
  file->pending.append(text);
  if (endLine) file->pending.append("\r\n");
  // A line is written whole when it ends, so that a retried print never doubles it.
  if (!endLine && file->pending.size() < 65536) return;
  bool written = Statement(here, [&] {
    if (int number = Find(fileNumber, file)) return number;
    return file->Flush();
  });
  if (!written && Find(fileNumber, file) == 0) file->pending.clear();
}

std::string LineInput(int fileNumber, Here here) {
  std::string line;
  Statement(here, [&] {
    TextFile* file = nullptr;
    if (int number = Find(fileNumber, file)) return number;
    if (file->mode != TextMode::Input) return failure::BadFileMode;
    if (file->position >= file->content.size()) return failure::InputPastEnd;
    const std::string& text = file->content;
    std::size_t end = text.find('\n', file->position);
    if (end == std::string::npos) end = text.size();
    line = text.substr(file->position, end - file->position);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    file->position = std::min(end + 1, text.size());
    return 0;
  });
  return line;
}

std::string InputItem(int fileNumber, Here here) {
  std::string item;
  Statement(here, [&] {
    TextFile* file = nullptr;
    if (int number = Find(fileNumber, file)) return number;
    if (file->mode != TextMode::Input) return failure::BadFileMode;
    if (file->position >= file->content.size()) return failure::InputPastEnd;
    item = ReadItem(*file);
    return 0;
  });
  return item;
}

std::vector<std::string> SplitItems(std::string_view line) {
  TextFile file;
  file.content.assign(line.substr(0, line.find_first_of("\r\n")));
  std::vector<std::string> items;
  for (;;) {
    const std::size_t start = file.position;
    items.push_back(ReadItem(file));
    // An item that ended at a comma has another after it, an empty one at the end of the line.
    const bool afterComma = file.position > start && file.content[file.position - 1] == ',';
    if (!afterComma) break;
  }
  return items;
}

bool AtEnd(int fileNumber, Here here) {
  bool atEnd = true;
  Statement(here, [&] {
    TextFile* file = nullptr;
    if (int number = Find(fileNumber, file)) return number;
    if (file->mode != TextMode::Input) return failure::BadFileMode;
    atEnd = file->position >= file->content.size();
    return 0;
  });
  return atEnd;
}

void CloseFile(int fileNumber, Here here) { Close(fileNumber, here); }

void WriteGatheredRecords(Here here) {
  Statement(here, [] { return WriteAllGathered(); });
}

void CloseAllFiles(Here here) {
  WriteGatheredRecords(here);
  CloseAllFilesQuietly();
}

void CloseAllFilesQuietly() {
  for (int number = 1; number <= MaxFileNumber; ++number) Close(number, std::nullopt);
}

bool IsOpen(int fileNumber) { return ValidNumber(fileNumber) && openFiles[fileNumber] != nullptr; }

void Kill(std::string_view dosName, Here here) {
  Statement(here, [&] {
    if (int number = WriteAllGathered()) return number;
    auto path = MapFileName(dosName);
    if (!path) return failure::BadFileName;
    struct stat st;
    if (::lstat(path->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return failure::PathFileAccess;
    if (::unlink(path->c_str()) != 0) return FailureNumberOf(errno);
    return 0;
  });
}

bool FileExists(std::string_view dosName) {
  WriteAllGathered();
  auto path = MapFileName(dosName);
  if (!path) return false;
  struct stat st;
  return ::stat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace vkm
