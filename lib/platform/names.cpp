// DOS names on Linux. A drive is a directory; the product drive's root is the tree the programs
// were installed in; data copied from DOS keeps whatever case it had, so existing files are found
// without regard to case.
#include "platform/names.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/session.h"

namespace vkm {

namespace {

constexpr char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
constexpr bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsControl(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// DOS compares names with a to z folded to capitals; other bytes compare as they are.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToUpper(a[i]) != ToUpper(b[i])) return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `directory` that is `name` without regard to case; the name as written when there
// is none, so a new file gets the name the program gave it. Of several entries that differ only
// in case the exact one wins, else the first in byte order.
std::string FindInDirectory(const std::string& directory, std::string_view name) {
  std::string exact = directory.empty() ? std::string(name) : directory + "/" + std::string(name);
  if (Exists(exact)) return exact;
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return exact;
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view candidate = entry->d_name;
    if (SameNameIgnoringCase(candidate, name) && (best.empty() || candidate < best)) {
      best = candidate;
    }
  }
  ::closedir(dir);
  if (best.empty()) return exact;
  return directory.empty() ? best : directory + "/" + best;
}

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// A directory named relative to the current one is made absolute, so that it keeps meaning the
// same place for the programs this one starts.
std::string Absolute(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  return CurrentDirectory() + "/" + path;
}

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return pw->pw_dir;
  }
  return "/tmp";
}

std::string DirectoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HoldsShell(const std::string& directory) { return Exists(directory + "/ZAFRU4"); }

// The tree the running program was installed in: programs lie at <root>/<DIR>/<NAME> and the
// programs started by bare name (the shell ZAFRU4 among them) at <root>/<NAME>. The root is
// recognised by its name "root" or by the shell in it; a program found in neither layout takes
// its own directory.
std::string InstalledRoot() {
  std::vector<char> buffer(4096);
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return CurrentDirectory();
  std::string exe(buffer.data(), static_cast<std::size_t>(length));
  std::string own = DirectoryOf(exe);
  if (BaseNameOf(own) == "root" || HoldsShell(own)) return own;
  std::string parent = DirectoryOf(own);
  if (parent != own && (BaseNameOf(parent) == "root" || HoldsShell(parent))) return parent;
  return own;
}

bool IsProgramComponent(std::string_view part) {
  if (part.empty() || part == "." || part == "..") return false;
  return std::none_of(part.begin(), part.end(),
                      [](char c) { return c == '/' || c == ':' || IsControl(c); });
}

}  // namespace

namespace session {

void MakePrivateDirectories(const std::string& path) {
  if (path.empty() || Exists(path)) return;
  for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    std::string prefix = path.substr(0, slash);
    if (!prefix.empty() && !Exists(prefix)) ::mkdir(prefix.c_str(), 0700);
    if (slash == std::string::npos) break;
  }
}

std::string StateDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base = (state != nullptr && *state == '/') ? std::string(state)
                                                         : HomeDirectory() + "/.local/state";
  return base + "/vkm";
}

}  // namespace session

std::string DriveDirectory(char letter) {
  if (!IsLetter(letter)) return {};
  letter = ToUpper(letter);
  std::string variable = std::string("VKM_DRIVE_") + letter;
  std::string directory;
  const char* set = std::getenv(variable.c_str());
  const bool named = set != nullptr && *set != '\0';
  if (named) {
    directory = set;
    if (directory.front() != '/') {
      directory = Absolute(directory);
      ::setenv(variable.c_str(), directory.c_str(), 1);
    }
  } else {
    directory = session::StateDirectory() + "/" + char(letter - 'A' + 'a');
  }
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  // Drive C: and the per-user defaults are made when missing. Another drive that the user named
  // must be there (a diskette's mount point): made here, it would take a backup that never
  // reaches the diskette.
  if (!named || letter == 'C') session::MakePrivateDirectories(directory);
  return directory;
}

std::string ProductRoot() {
  if (const char* set = std::getenv("VKM_ROOT"); set != nullptr && *set != '\0') {
    std::string root = set;
    if (root.front() != '/') {
      root = Absolute(root);
      ::setenv("VKM_ROOT", root.c_str(), 1);
    }
    return root;
  }
  std::string root = InstalledRoot();
  ::setenv("VKM_ROOT", root.c_str(), 1);  // the programs this one starts share its tree
  return root;
}

bool IsPlainName(std::string_view dosName) {
  std::string_view name = TrimTrailingBlanks(dosName);
  if (name.size() >= 2 && name[1] == ':' && IsLetter(name[0])) name.remove_prefix(2);
  if (name.empty() || name == ".") return false;
  if (name.find("..") != std::string_view::npos) return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return c == '/' || c == '\\' || IsControl(c); });
}

std::optional<std::string> MapFileName(std::string_view dosName) {
  if (!IsPlainName(dosName)) return std::nullopt;
  std::string name(TrimTrailingBlanks(dosName));
  std::replace(name.begin(), name.end(), '\\', '/');
  std::string directory;
  if (name.size() >= 2 && name[1] == ':') {
    directory = DriveDirectory(name[0]);
    name.erase(0, 2);
  }
  return FindInDirectory(directory, name);
}

bool IsSafeSpreadsheetBase(std::string_view base) {
  if (base.empty()) return false;
  bool allowed = std::all_of(base.begin(), base.end(), [](char c) {
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '-';
  });
  if (!allowed) return false;
  static constexpr std::array<std::string_view, 11> devices = {
      "PRN", "CON", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"};
  return std::none_of(devices.begin(), devices.end(),
                      [base](std::string_view device) { return SameNameIgnoringCase(base, device); });
}

bool IsSafeSpreadsheetName(std::string_view name) {
  name = TrimTrailingBlanks(name);
  constexpr std::string_view suffix = ".CSV";
  if (name.size() <= suffix.size()) return false;
  if (!SameNameIgnoringCase(name.substr(name.size() - suffix.size()), suffix)) return false;
  return IsSafeSpreadsheetBase(name.substr(0, name.size() - suffix.size()));
}

std::optional<std::string> MapProgramName(std::string_view dosName) {
  std::string_view name = TrimTrailingBlanks(dosName);
  if (!name.empty() && name.front() == '\\') name.remove_prefix(1);
  if (name.empty()) return std::nullopt;
  std::vector<std::string_view> parts;
  while (true) {
    auto separator = name.find('\\');
    parts.push_back(name.substr(0, separator));
    if (separator == std::string_view::npos) break;
    name.remove_prefix(separator + 1);
  }
  if (!std::all_of(parts.begin(), parts.end(), IsProgramComponent)) return std::nullopt;
  std::string path = ProductRoot();
  for (std::string_view part : parts) path = FindInDirectory(path, part);
  return path;
}

}  // namespace vkm
