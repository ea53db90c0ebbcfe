// The archiver "Z": standard ZIP archives, written and read through libzip.
//
//   Z NAME PATTERN ...       adds the files of the current directory that match a pattern to the
//                            archive NAME (".ZIP" when the name has no extension), deflated,
//                            replacing entries of the same name; the archive is created when missing
//   Z -D NAME PATTERN ...    takes the matching entries out of the archive
//   Z -&W X:NAME FILE        copies the archive FILE to drive X: as NAME.ZIP (the diskettes), then
//                            opens the copy again and reads every entry back
//
// Names are plain names (no directory), as everywhere in the system; a pattern matches the way DOS
// matches ("*" and "?", case-blind), and a pattern that matches nothing is no failure. Whatever
// the line asks and cannot be done ends with status 1 and one line "Z: ..." on standard error.
#include "archiver.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/names.h"

namespace vkm {
namespace {

namespace fs = std::filesystem;

int Refuse(const std::string& message) {
  std::fprintf(stderr, "Z: %s\n", message.c_str());
  return 1;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (WildcardMatch(pattern.substr(1), name.substr(skip))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  if (pattern.front() != '?' && Upper(pattern.front()) != Upper(name.front())) return false;
  return WildcardMatch(pattern.substr(1), name.substr(1));
}

bool MatchesAny(const std::vector<std::string>& patterns, std::string_view name) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return WildcardMatch(pattern, name); });
}

// "DATOS" is "DATOS.ZIP"; a drive stays in front.
std::string ArchiveName(std::string name) {
  const std::size_t start = name.size() >= 2 && name[1] == ':' ? 2 : 0;
  if (name.find('.', start) == std::string::npos) name += ".ZIP";
  return name;
}

// The archive's file; nothing when the name is not plain.
std::optional<std::string> ArchivePath(const std::string& name) { return MapFileName(ArchiveName(name)); }

std::string ErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// An open archive; what was changed is written only by Close, and thrown away otherwise.
class Archive {
 public:
  Archive() = default;
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  ~Archive() {
    if (zip_ != nullptr) zip_discard(zip_);
  }

  bool Open(const std::string& path, int flags, std::string& why) {
    int code = 0;
    zip_ = zip_open(path.c_str(), flags, &code);
    if (zip_ == nullptr) why = ErrorText(code);
    return zip_ != nullptr;
  }
  // Writes the changes (into a new file that then takes the archive's name, so a failed write
  // leaves the archive as it was). An archive left with no entries is removed.
  bool Close(std::string& why) {
    if (zip_close(zip_) == 0) {
      zip_ = nullptr;
      return true;
    }
    why = zip_strerror(zip_);
    return false;
  }
  std::string Error() { return zip_strerror(zip_); }
  operator zip_t*() { return zip_; }

 private:
  zip_t* zip_ = nullptr;
};

// The files of the current directory that match a pattern, in name order, never the archive
// itself. A name with a control character is no DOS name and is left out.
std::vector<std::string> MatchingFiles(const std::vector<std::string>& patterns, const std::string& archive) {
  std::vector<std::string> files;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(".", error)) {
    if (!entry.is_regular_file(error)) continue;
    const std::string file = entry.path().filename().string();
    if (fs::equivalent(entry.path(), archive, error)) continue;
    if (std::any_of(file.begin(), file.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }))
      continue;
    if (MatchesAny(patterns, file)) files.push_back(file);
  }
  std::sort(files.begin(), files.end());
  return files;
}

int AddToArchive(const std::string& name, const std::vector<std::string>& patterns) {
  const std::optional<std::string> path = ArchivePath(name);
  if (!path) return Refuse("not a plain archive name: " + name);
  const std::vector<std::string> files = MatchingFiles(patterns, *path);
  std::error_code error;
  if (files.empty() && !fs::exists(*path, error)) return 0;  // nothing to put into a new archive
  Archive archive;
  std::string why;
  if (!archive.Open(*path, ZIP_CREATE, why)) return Refuse("cannot open " + ArchiveName(name) + ": " + why);
  for (const std::string& file : files) {
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, 0);
    if (source == nullptr) return Refuse("cannot read " + file + ": " + archive.Error());
    const zip_int64_t index = zip_file_add(archive, file.c_str(), source, ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(source);
      return Refuse("cannot add " + file + ": " + archive.Error());
    }
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0)
      return Refuse("cannot deflate " + file + ": " + archive.Error());
  }
  // The files are read here: one that cannot be read fails the whole run.
  if (!archive.Close(why)) return Refuse("cannot write " + ArchiveName(name) + ": " + why);
  return 0;
}

int DeleteFromArchive(const std::string& name, const std::vector<std::string>& patterns) {
  const std::optional<std::string> path = ArchivePath(name);
  if (!path) return Refuse("not a plain archive name: " + name);
  Archive archive;
  std::string why;
  if (!archive.Open(*path, 0, why)) return Refuse("cannot open " + ArchiveName(name) + ": " + why);
  const zip_int64_t entries = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < entries; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* entry = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (entry == nullptr) return Refuse("cannot read " + ArchiveName(name) + ": " + archive.Error());
    if (MatchesAny(patterns, entry) && zip_delete(archive, index) != 0)
      return Refuse("cannot take " + std::string(entry) + " out: " + archive.Error());
  }
  if (!archive.Close(why)) return Refuse("cannot write " + ArchiveName(name) + ": " + why);
  return 0;
}

std::string SystemError(int number) { return std::strerror(number); }

// Copies the bytes of `from` over `to` and forces them out to the device.
bool CopyBytes(const std::string& from, const std::string& to, bool& created, std::string& why) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    why = SystemError(errno);
    return false;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    why = SystemError(errno);
    ::close(in);
    return false;
  }
  created = true;
  bool written = true;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) why = SystemError(errno), written = false;
      break;
    }
    for (ssize_t done = 0; written && done < got;) {
      const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        why = SystemError(put < 0 ? errno : ENOSPC);
        written = false;
      } else {
        done += put;
      }
    }
    if (!written) break;
  }
  // A device that cannot be synchronised (EINVAL) still has what was written.
  if (written && ::fsync(out) != 0 && errno != EINVAL) why = SystemError(errno), written = false;
  if (::close(out) != 0 && written) why = SystemError(errno), written = false;
  ::close(in);
  return written;
}

// The copy opens as a sound archive with the entries of the original, and every entry reads to
// its end with its checksum right.
bool CopyReadsBack(const std::string& path, Archive& original, std::string& why) {
  Archive copy;
  if (!copy.Open(path, ZIP_RDONLY | ZIP_CHECKCONS, why)) return false;
  const zip_int64_t entries = zip_get_num_entries(original, 0);
  if (zip_get_num_entries(copy, 0) != entries) {
    why = "it holds " + std::to_string(zip_get_num_entries(copy, 0)) + " of " +
          std::to_string(entries) + " files";
    return false;
  }
  std::vector<char> buffer(65536);
  for (zip_int64_t i = 0; i < entries; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t wanted, found;
    if (zip_stat_index(original, index, ZIP_FL_ENC_RAW, &wanted) != 0 ||
        zip_stat_index(copy, index, ZIP_FL_ENC_RAW, &found) != 0) {
      why = copy.Error();
      return false;
    }
    if (std::strcmp(wanted.name, found.name) != 0 || wanted.size != found.size || wanted.crc != found.crc) {
      why = std::string(wanted.name) + " differs";
      return false;
    }
    zip_file_t* file = zip_fopen_index(copy, index, 0);
    if (file == nullptr) {
      why = std::string(found.name) + ": " + copy.Error();
      return false;
    }
    zip_int64_t got = 0;
    zip_uint64_t total = 0;
    while ((got = zip_fread(file, buffer.data(), buffer.size())) > 0) total += static_cast<zip_uint64_t>(got);
    if (got < 0) why = std::string(found.name) + ": " + zip_file_strerror(file);
    zip_fclose(file);
    if (got < 0) return false;
    if (total != found.size) {
      why = std::string(found.name) + " is short";
      return false;
    }
  }
  return true;
}

int CopyToDrive(const std::string& target, const std::string& source) {
  const std::optional<std::string> from = MapFileName(source);
  const std::optional<std::string> to = ArchivePath(target);
  if (!from || !to) return Refuse("not a plain name");
  Archive original;
  std::string why;
  if (!original.Open(*from, ZIP_RDONLY | ZIP_CHECKCONS, why)) return Refuse("cannot open " + source + ": " + why);
  if (zip_get_num_entries(original, 0) <= 0) return Refuse(source + " holds no files");
  std::error_code error;
  if (fs::equivalent(*from, *to, error)) return Refuse("the copy of " + source + " would be itself");
  const std::string shown = ArchiveName(target);
  bool created = false;
  if (!CopyBytes(*from, *to, created, why)) {
    // A partial copy is no backup: it does not stay to be mistaken for one.
    if (created) ::unlink(to->c_str());
    return Refuse("cannot write " + shown + ": " + why);
  }
  if (!CopyReadsBack(*to, original, why)) {
    ::unlink(to->c_str());
    return Refuse("the copy " + shown + " does not read back: " + why);
  }
  return 0;
}

}  // namespace

int RunArchiver(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = arguments;
  std::string option;
  if (!words.empty() && words.front().starts_with("-")) {
    option = words.front();
    for (char& c : option) c = Upper(c);
    words.erase(words.begin());
  }
  if (words.empty()) return Refuse("no archive named");
  const std::string archive = words.front();
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  if (option.empty()) return AddToArchive(archive, rest);
  if (option == "-D") return DeleteFromArchive(archive, rest);
  if (option == "-&W" && rest.size() == 1) return CopyToDrive(archive, rest.front());
  return Refuse("unknown command");
}

}  // namespace vkm
