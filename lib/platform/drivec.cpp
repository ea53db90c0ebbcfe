// Drive C: belongs to one session: the programs that one terminal's first program starts, and
// theirs. Its work indexes, requests and hand-over files are rebuilt without record locks, so two
// sessions over one C: would rebuild each other's files under their feet. The first program
// holds an open file description lock on a file in C: for the session's life; the descriptor is
// not closed on exec and is inherited by the programs it starts, so they hold the same lock
// and the kernel drops it only when the last program of the session is gone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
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

enum class Take { Taken, HeldElsewhere, NoLock };

std::string LockPath(const std::string& drive) { return drive + "/" + LockFileName; }

bool TakeLockOn(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The lock of `drive` taken here, on a descriptor left open across exec.
Take TakeLock(const std::string& drive, int& fd) {
  fd = ::open(LockPath(drive).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
  if (fd < 0) return Take::NoLock;
  if (TakeLockOn(fd)) return Take::Taken;
  const int error = errno;
  ::close(fd);
  fd = -1;
  return error == EAGAIN || error == EACCES ? Take::HeldElsewhere : Take::NoLock;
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
    int fd = -1;
    switch (TakeLock(drive, fd)) {
      case Take::Taken:
        Hold(fd);
        return true;
      case Take::HeldElsewhere:
        refused = drive;
        return false;
      case Take::NoLock:
        // A drive that takes no lock (or no file) is used as it is; the program meets its
        // failures where it uses the drive.
        return true;
    }
  }
  const std::string state = StateDirectory();
  for (int number = 1; number <= MostDefaultDrives; ++number) {
    const std::string drive = state + (number == 1 ? "/c" : "/c" + std::to_string(number));
    MakePrivateDirectories(drive);
    int fd = -1;
    const Take take = TakeLock(drive, fd);
    if (take == Take::HeldElsewhere) continue;
    ::setenv("VKM_DRIVE_C", drive.c_str(), 1);
    choseDefault = true;
    if (take == Take::Taken) Hold(fd);
    return true;
  }
  refused = state + "/c" + std::to_string(MostDefaultDrives);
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
