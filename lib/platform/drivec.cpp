// Drive C: belongs to one session: the programs that one terminal's first program starts, and
// theirs. Its work indexes, requests and hand-over files are rebuilt without record locks, so two
// sessions over one C: would rebuild each other's files under their feet. The first program
// holds an open file description lock on a file in C: for the session's life; the descriptor is
// not closed on exec and is inherited by the programs it starts, so they hold the same lock
// and the kernel drops it only when the last program of the session is gone. A drive whose lock
// cannot be taken is never used as if it were this session's.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/names.h"
#include "platform/session.h"

namespace vkm::session {
namespace {

// The lock file in C:, a name no DOS program can give, and the variable that tells a started
// program which of its descriptors holds it.
constexpr const char* LockFileName = ".vkm-session";
constexpr const char* LockVariable = "VKM_DRIVE_C_LOCK";
// With C: left to its default, drives beyond this many are not looked for.
constexpr int MostDefaultDrives = 999;

int heldLock = -1;
bool choseDefault = false;  // this process put the chosen default into VKM_DRIVE_C

enum class Take {
  Taken,
  HeldElsewhere,
  Unlockable,  // no lock file can be opened there, or its lock cannot be taken
  NoLocks,     // the file system takes no locks at all
};

struct Attempt {
  Take take;
  int fd = -1;
  std::string reason;  // why the drive is Unlockable
};

std::string LockPath(const std::string& drive) { return drive + "/" + LockFileName; }

bool TakeLockOn(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The lock file as the messages name it.
std::string LockFileText() { return std::string("its lock file ") + LockFileName; }

std::string CannotOpen(int error) {
  const std::string file = LockFileText();
  switch (error) {
    case ELOOP:
      return file + " is a symbolic link";
    case EISDIR:
      return file + " is a directory";
    case ENOTDIR:
      return "it is not a directory";
    case ENOENT:
      return "it is not there and cannot be made";
    default:
      return file + " cannot be opened (" + std::strerror(error) + ")";
  }
}

// The lock of `drive` taken here, on a descriptor left open across exec. The lock file is never
// followed through a link (it could make the session lock, and create, a file elsewhere), and
// opened without waiting, so whatever else lies under its name cannot stop the program.
Attempt TakeLock(const std::string& drive) {
  const int fd =
      ::open(LockPath(drive).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) return {Take::Unlockable, -1, CannotOpen(errno)};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {Take::Unlockable, -1, LockFileText() + " is not a plain file"};
  }
  if (TakeLockOn(fd)) return {Take::Taken, fd, {}};
  const int error = errno;
  ::close(fd);
  switch (error) {
    case EAGAIN:
    case EACCES:
      return {Take::HeldElsewhere, -1, {}};
    case EINVAL:
    case ENOLCK:
    case EOPNOTSUPP:
    case ENOSYS:
      return {Take::NoLocks, -1, {}};
    default:
      return {Take::Unlockable, -1, LockFileText() + " cannot be locked (" + std::strerror(error) + ")"};
  }
}

// The descriptor named by the caller that holds the lock of `drive` for this session: it is the
// lock file of this very drive and taking the lock on it again succeeds, which only the open
// file description that holds it can do.
int InheritedLock(const std::string& drive) {
  const char* named = std::getenv(LockVariable);
  if (named == nullptr || *named == '\0') return -1;
  const std::string_view text = named;
  int fd = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fd);
  if (error != std::errc() || end != text.data() + text.size() || fd < 0) return -1;
  struct stat held {}, file {};
  if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) return -1;
  if (::lstat(LockPath(drive).c_str(), &file) != 0) return -1;
  if (held.st_dev != file.st_dev || held.st_ino != file.st_ino) return -1;
  return TakeLockOn(fd) ? fd : -1;
}

void Hold(int fd) {
  heldLock = fd;
  ::setenv(LockVariable, std::to_string(fd).c_str(), 1);
}

// The print spool while it still has a name (where the file system has no unnamed files it is
// made as "LPT" + six letters or digits and unlinked at once): such a file is still empty.
bool IsSpoolLeftover(std::string_view name, const struct stat& st) {
  constexpr std::string_view letters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";  // those of mkostemp
  return name.size() == 9 && name.substr(0, 3) == "LPT" &&
         name.substr(3).find_first_not_of(letters) == std::string_view::npos && st.st_size == 0;
}

// The drive was the session's before this one, and that session is gone: what one of its
// programs was writing when it was killed (the sort's copy of a work file, a print spool) is
// nobody's. Only plain files of those names that belong to the user the session runs as go (a
// drive named in VKM_DRIVE_C can be a directory other users and programs write in too); work,
// request and every other file stay.
void RemoveLeftovers(const std::string& drive) {
  const uid_t user = ::geteuid();
  const int dirFd = ::open(drive.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != user) continue;
    if (IsSortLeftover(name) || IsSpoolLeftover(name, st)) ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(dir);
}

// The session's own drive from now on.
void TakeFor(const std::string& drive, int fd) {
  Hold(fd);
  RemoveLeftovers(drive);
}

std::string Unlockable(const std::string& drive, const std::string& reason) {
  return "Drive C: " + drive + " cannot be locked for this session: " + reason +
         "; give the session a drive of its own in VKM_DRIVE_C.";
}

}  // namespace

bool ClaimDriveC(std::string& refused) {
  if (heldLock >= 0) return true;
  const char* set = std::getenv("VKM_DRIVE_C");
  if (set != nullptr && *set != '\0') {
    const std::string drive = DriveDirectory('C');
    if (const int inherited = InheritedLock(drive); inherited >= 0) {
      Hold(inherited);
      return true;
    }
    const Attempt attempt = TakeLock(drive);
    switch (attempt.take) {
      case Take::Taken:
        TakeFor(drive, attempt.fd);
        return true;
      case Take::HeldElsewhere:
        refused = "Drive C: " + drive +
                  " is in use by another session; give each session its own VKM_DRIVE_C.";
        return false;
      case Take::Unlockable:
        refused = Unlockable(drive, attempt.reason);
        return false;
      case Take::NoLocks:
        // A file system without locks is used as it is, as before there were sessions.
        return true;
    }
  }
  const std::string state = StateDirectory();
  for (int number = 1; number <= MostDefaultDrives; ++number) {
    const std::string drive = state + (number == 1 ? "/c" : "/c" + std::to_string(number));
    MakePrivateDirectories(drive);
    const Attempt attempt = TakeLock(drive);
    if (attempt.take == Take::HeldElsewhere || attempt.take == Take::Unlockable) continue;
    ::setenv("VKM_DRIVE_C", drive.c_str(), 1);
    choseDefault = true;
    if (attempt.take == Take::Taken) TakeFor(drive, attempt.fd);
    return true;
  }
  refused = "Drive C: none of " + state + "/c to " + state + "/c" +
            std::to_string(MostDefaultDrives) +
            " can be locked for this session; give each session its own VKM_DRIVE_C.";
  return false;
}

int DriveCLock() { return heldLock; }

void ReleaseDriveC() {
  if (heldLock >= 0) {
    ::close(heldLock);
    heldLock = -1;
    ::unsetenv(LockVariable);
  }
  if (choseDefault) {
    ::unsetenv("VKM_DRIVE_C");
    choseDefault = false;
  }
}

}  // namespace vkm::session
