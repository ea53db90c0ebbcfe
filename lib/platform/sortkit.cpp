// The sort kit. The whole file is read at once, an index of the kept records is sorted with a
// stable sort (records with equal keys keep their order in the file), and the result is written
// once to a file beside the target that has no name yet, flushed to the disk, named and renamed
// over the target, so a sort that cannot finish leaves the file exactly as it was, and a program
// killed while it sorts leaves nothing of the sort behind.
//
// The control text is fields separated by "\":
//   2\1\0\0\<input>\<output>\0\<record length>\N\N\0\<keys>0\Y\D\<position>\2\I\E\0\0
// where every key is <start>\<length>\A\<type>\ (type A: a to z compare as A to Z; H: bytes as
// they are) and the clause after the keys drops the records whose 2-byte integer at <position>
// equals 0. Numbers are decimal and may have leading zeros ("01"). Any other text is refused.
//
// Statuses: 1 the control text is not of that form (or names a file that may not be used),
// 2 the input cannot be opened or read, 3 its size is not a whole number of records, 4 the result
// cannot be written (no room, no permission), 5 the input holds more than MaxSortRecords records.
#include "platform/sortkit.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/names.h"
#include "platform/session.h"

namespace vkm {

namespace {

std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\\', start);
    if (end == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// A decimal number of at most 5 digits ("01" is 1); -1 when the field is not one.
int FieldNumber(std::string_view field) {
  if (field.empty() || field.size() > 5) return -1;
  int value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsLetter(std::string_view field, char letter) {
  return field.size() == 1 && (field[0] == letter || field[0] == letter + ('a' - 'A'));
}

constexpr std::array<unsigned char, 256> kFoldTable = [] {
  std::array<unsigned char, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 32 : i);
  return table;
}();

class KeyOrder {
 public:
  KeyOrder(const std::vector<SortKey>& keys, const unsigned char* data, size_t recordLength)
      : keys_(keys), data_(data), recordLength_(recordLength) {}

  // The first 8 bytes of the record's keys, taken one after the other and folded, as one number
  // that orders like the bytes.
  uint64_t Prefix(size_t record) const {
    const unsigned char* r = data_ + record * recordLength_;
    uint64_t prefix = 0;
    int taken = 0;
    for (const SortKey& key : keys_) {
      for (int i = 0; i < key.length && taken < 8; ++i, ++taken) {
        unsigned char c = r[key.start - 1 + i];
        if (key.type == 'A') c = kFoldTable[c];
        prefix = (prefix << 8) | c;
      }
      if (taken == 8) break;
    }
    return prefix << (8 * (8 - taken));
  }

  // <0, 0 or >0 as the keys of record a come before, with or after those of record b.
  int Compare(size_t a, size_t b) const {
    const unsigned char* ra = data_ + a * recordLength_;
    const unsigned char* rb = data_ + b * recordLength_;
    for (const SortKey& key : keys_) {
      const unsigned char* pa = ra + key.start - 1;
      const unsigned char* pb = rb + key.start - 1;
      if (key.type == 'H') {
        if (int c = std::memcmp(pa, pb, key.length)) return c;
        continue;
      }
      for (int i = 0; i < key.length; ++i) {
        const int ca = kFoldTable[pa[i]], cb = kFoldTable[pb[i]];
        if (ca != cb) return ca - cb;
      }
    }
    return 0;
  }

 private:
  const std::vector<SortKey>& keys_;
  const unsigned char* data_;
  size_t recordLength_;
};

struct Entry {
  uint64_t prefix;
  uint32_t record;
};

// The input, mapped read-only for the time of the sort (the caller has closed it; a work file is
// its own workstation's, so nothing shortens it meanwhile). Mapping spares a copy of the file.
class MappedFile {
 public:
  MappedFile(int fd, size_t size) : size_(size) {
    if (size_ == 0) return;
    void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p != MAP_FAILED) data_ = static_cast<const unsigned char*>(p);
  }
  ~MappedFile() {
    if (data_ != nullptr) ::munmap(const_cast<unsigned char*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool ok() const { return size_ == 0 || data_ != nullptr; }
  const unsigned char* data() const { return data_; }

 private:
  const unsigned char* data_ = nullptr;
  size_t size_;
};

// Writes the records in the order of the entries, gathering many records in one call.
bool WriteRecords(int fd, const unsigned char* data, size_t length,
                  const std::vector<Entry>& entries) {
  std::vector<iovec> pieces;
  pieces.reserve(IOV_MAX);
  size_t k = 0;
  while (k < entries.size()) {
    pieces.clear();
    size_t bytes = 0;
    for (; k < entries.size() && pieces.size() < IOV_MAX; ++k) {
      pieces.push_back({const_cast<unsigned char*>(data + entries[k].record * length), length});
      bytes += length;
    }
    size_t done = 0, piece = 0;
    while (done < bytes) {
      const ssize_t n = ::writev(fd, pieces.data() + piece, static_cast<int>(pieces.size() - piece));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
      // Step over what was written, shortening a piece written in part.
      size_t left = static_cast<size_t>(n);
      while (left > 0 && left >= pieces[piece].iov_len) left -= pieces[piece++].iov_len;
      if (left > 0) {
        pieces[piece].iov_base = static_cast<char*>(pieces[piece].iov_base) + left;
        pieces[piece].iov_len -= left;
      }
    }
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The sorted copy of a work file is named "." + the file's name + ".sort-" + six letters or
// digits (those of mkostemp) until it takes the file's name.
constexpr std::string_view TemporaryMark = ".sort-";
constexpr std::size_t UniqueLength = 6;
constexpr std::string_view UniqueLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// A name for the sorted copy of `base` in `directory` that is most likely not taken yet.
std::string TemporaryName(const std::string& directory, const std::string& base) {
  unsigned char random[UniqueLength];
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    // No random bytes yet (early at boot): the process, the time and a count; a name taken is
    // tried again anyway.
    static std::uint64_t count = 0;
    std::uint64_t seed = static_cast<std::uint64_t>(::getpid()) * 1000003u +
                         static_cast<std::uint64_t>(std::time(nullptr)) * 7919u + ++count;
    for (unsigned char& byte : random) {
      seed = seed * 6364136223846793005u + 1442695040888963407u;
      byte = static_cast<unsigned char>(seed >> 56);
    }
  }
  std::string name = directory + "/." + base + std::string(TemporaryMark);
  for (unsigned char byte : random) name += UniqueLetters[byte % UniqueLetters.size()];
  return name;
}

// Gives the unnamed file open on `fd` the name `path`; false with errno EEXIST when the name is
// taken. Linking the descriptor itself needs a privilege on older kernels; /proc's link to it
// does not.
bool NameUnnamedFile(int fd, const std::string& path) {
  if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) return false;
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool WriteCopy(int fd, mode_t mode, const unsigned char* data, size_t length,
               const std::vector<Entry>& entries) {
  return ::fchmod(fd, mode & 0777) == 0 && WriteRecords(fd, data, length, entries) &&
         ::fsync(fd) == 0;
}

enum class Copy { Named, Failed, NoUnnamedFiles };

// The copy written to a file without a name, named `temporary` once it is complete and on the
// disk: killed before that, the program leaves nothing; the kernel frees the file.
Copy WriteUnnamedCopy(const std::string& directory, const std::string& base, std::string& temporary,
                      mode_t mode, const unsigned char* data, size_t length,
                      const std::vector<Entry>& entries) {
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return Copy::NoUnnamedFiles;
  Copy copy = Copy::Failed;
  if (WriteCopy(fd, mode, data, length, entries)) {
    copy = Copy::NoUnnamedFiles;
    for (int attempt = 0; attempt < 100; ++attempt) {
      temporary = TemporaryName(directory, base);
      if (NameUnnamedFile(fd, temporary)) {
        copy = Copy::Named;
        break;
      }
      if (errno != EEXIST) break;
    }
  }
  ::close(fd);
  return copy;
}

// The copy written to a named temporary file, for file systems that have no unnamed files.
bool WriteNamedCopy(const std::string& directory, const std::string& base, std::string& temporary,
                    mode_t mode, const unsigned char* data, size_t length,
                    const std::vector<Entry>& entries) {
  temporary = directory + "/." + base + std::string(TemporaryMark) + std::string(UniqueLength, 'X');
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool written = WriteCopy(fd, mode, data, length, entries);
  written = (::close(fd) == 0) && written;
  if (!written) ::unlink(temporary.c_str());
  return written;
}

// Writes the bytes to a new file in the target's directory and renames it over the target.
bool ReplaceFile(const std::string& target, mode_t mode, const unsigned char* data, size_t length,
                 const std::vector<Entry>& entries) {
  std::string path = target;
  if (char* real = ::realpath(target.c_str(), nullptr)) {  // a link keeps pointing at the file
    path = real;
    std::free(real);
  }
  const std::string directory = DirectoryOf(path);
  const std::string base = path.substr(path.rfind('/') + 1);
  std::string temporary;
  switch (WriteUnnamedCopy(directory, base, temporary, mode, data, length, entries)) {
    case Copy::Named:
      break;
    case Copy::Failed:
      return false;
    case Copy::NoUnnamedFiles:
      if (!WriteNamedCopy(directory, base, temporary, mode, data, length, entries)) return false;
      break;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace

std::optional<SortControl> SortControl::Parse(std::string_view text) {
  const std::vector<std::string_view> f = SplitFields(text);
  // 2\1\0\0\in\out\0\n\N\N\0\ + at least one key of 4 fields + the 9 fields of the tail
  if (f.size() < 11 + 4 + 9) return std::nullopt;
  if (f[0] != "2" || f[1] != "1" || f[2] != "0" || f[3] != "0") return std::nullopt;
  SortControl control;
  control.inputFile = f[4];
  control.outputFile = f[5];
  if (control.inputFile.empty() || control.outputFile.empty()) return std::nullopt;
  if (f[6] != "0" || !IsLetter(f[8], 'N') || !IsLetter(f[9], 'N') || f[10] != "0") {
    return std::nullopt;
  }
  control.recordLength = FieldNumber(f[7]);
  if (control.recordLength < 1) return std::nullopt;

  size_t i = 11;
  while (i < f.size() && FieldNumber(f[i]) != 0) {
    if (i + 4 > f.size()) return std::nullopt;
    SortKey key;
    key.start = FieldNumber(f[i]);
    key.length = FieldNumber(f[i + 1]);
    if (key.start < 1 || key.length < 1 || key.start + key.length - 1 > control.recordLength) {
      return std::nullopt;
    }
    if (!IsLetter(f[i + 2], 'A')) return std::nullopt;  // ascending is the only order
    if (IsLetter(f[i + 3], 'A')) {
      key.type = 'A';
    } else if (IsLetter(f[i + 3], 'H')) {
      key.type = 'H';
    } else {
      return std::nullopt;
    }
    control.keys.push_back(key);
    i += 4;
  }
  if (control.keys.empty()) return std::nullopt;

  // 0\Y\D\position\2\I\E\0\0
  if (f.size() - i != 9) return std::nullopt;
  if (f[i] != "0" || !IsLetter(f[i + 1], 'Y') || !IsLetter(f[i + 2], 'D') || f[i + 4] != "2" ||
      !IsLetter(f[i + 5], 'I') || !IsLetter(f[i + 6], 'E') || f[i + 7] != "0" || f[i + 8] != "0") {
    return std::nullopt;
  }
  control.selectPosition = FieldNumber(f[i + 3]);
  if (control.selectPosition < 1 || control.selectPosition + 1 > control.recordLength) {
    return std::nullopt;
  }
  return control;
}

int16_t SortFileAtPath(const SortControl& control, const std::string& inputPath,
                       const std::string& outputPath, int32_t& count) {
  count = 0;
  const int fd = ::open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return sortstatus::FileMissing;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return sortstatus::FileMissing;
  }
  const size_t length = static_cast<size_t>(control.recordLength);
  const size_t size = static_cast<size_t>(st.st_size);
  if (size % length != 0) {
    ::close(fd);
    return sortstatus::BadRecordLength;
  }
  const size_t records = size / length;
  if (records > static_cast<size_t>(MaxSortRecords)) {
    ::close(fd);
    return sortstatus::TooManyRecords;
  }
  const MappedFile input(fd, size);
  ::close(fd);
  if (!input.ok()) return sortstatus::FileMissing;

  // Keep the records whose selection integer is not 0, in file order.
  const unsigned char* data = input.data();
  const KeyOrder order(control.keys, data, length);
  const size_t select = static_cast<size_t>(control.selectPosition) - 1;
  std::vector<Entry> entries;
  entries.reserve(records);
  for (size_t r = 0; r < records; ++r) {
    const unsigned char* field = data + r * length + select;
    if (field[0] == 0 && field[1] == 0) continue;
    entries.push_back({order.Prefix(r), static_cast<uint32_t>(r)});
  }
  std::stable_sort(entries.begin(), entries.end(), [&order](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return order.Compare(a.record, b.record) < 0;
  });

  bool unchanged = entries.size() == records;
  for (size_t k = 0; unchanged && k < entries.size(); ++k) unchanged = entries[k].record == k;
  if (!unchanged || outputPath != inputPath) {
    mode_t mode = st.st_mode;
    struct stat target {};
    if (::stat(outputPath.c_str(), &target) == 0) mode = target.st_mode;
    if (!ReplaceFile(outputPath, mode, data, length, entries)) return sortstatus::NoRoom;
  }
  count = static_cast<int32_t>(entries.size());
  return sortstatus::Sorted;
}

namespace session {

bool IsSortLeftover(std::string_view name) {
  // "." + at least one character of the work file's name + the mark + the unique letters
  if (name.size() < 2 + TemporaryMark.size() + UniqueLength || name.front() != '.') return false;
  const std::string_view unique = name.substr(name.size() - UniqueLength);
  return name.substr(name.size() - UniqueLength - TemporaryMark.size(), TemporaryMark.size()) ==
             TemporaryMark &&
         unique.find_first_not_of(UniqueLetters) == std::string_view::npos;
}

}  // namespace session

void SortFile(std::string_view controlText, int16_t& status, int32_t& count) {
  count = 0;
  const std::optional<SortControl> control = SortControl::Parse(controlText);
  if (!control) {
    status = sortstatus::BadControlText;
    return;
  }
  const std::optional<std::string> input = MapFileName(control->inputFile);
  const std::optional<std::string> output = MapFileName(control->outputFile);
  if (!input || !output) {
    status = sortstatus::BadControlText;
    return;
  }
  status = SortFileAtPath(*control, *input, *output, count);
}

}  // namespace vkm
