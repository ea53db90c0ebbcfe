#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/temp_dir.h"
#include "platform/failure.h"
#include "platform/names.h"
#include "platform/session.h"

namespace vkm {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::WriteAll;

constexpr int Length = 270;

std::string Record(char fill) { return std::string(Length, fill); }

// A fresh data directory as the current directory and a drive C: of its own; every failure is
// recorded and answered with "go on with the next statement" unless a test says otherwise.
class FilesTest : public testing::TempDirTest {
 protected:
  FilesTest() : TempDirTest({.prefix = "vkm-files", .failures = Resume::Next}) {}

  std::string Get(int file, long record) {
    std::string bytes(Length, 'x');
    GetRecord(file, record, bytes);
    return bytes;
  }
};

TEST_F(FilesTest, RecordsBeyondTheEndReadAsZeroAndWritingExtendsWithAZeroGap) {
  OpenRandom(3, "PREP.VKM", Length);
  EXPECT_EQ(RecordCount(3), 0);
  EXPECT_EQ(Get(3, 1), std::string(Length, '\0'));
  PutRecord(3, 3, Record('c'));
  EXPECT_EQ(RecordCount(3), 3);
  EXPECT_EQ(fs::file_size("PREP.VKM"), 3u * Length);
  EXPECT_EQ(Get(3, 1), std::string(Length, '\0'));
  EXPECT_EQ(Get(3, 2), std::string(Length, '\0'));
  EXPECT_EQ(Get(3, 3), Record('c'));
  EXPECT_EQ(Get(3, 4), std::string(Length, '\0'));
  // Rewriting a record that was read is seen by the next read.
  PutRecord(3, 2, Record('b'));
  EXPECT_EQ(Get(3, 2), Record('b'));
  EXPECT_TRUE(failures_.empty());
}

TEST_F(FilesTest, ShortLastRecordIsPaddedWithZeroBytes) {
  WriteAll("SHORT.VKM", Record('a') + "tail");
  OpenRandom(1, "short.vkm", Length, OpenMode::MustExist);
  EXPECT_EQ(RecordCount(1), 1);
  EXPECT_EQ(Get(1, 2), "tail" + std::string(Length - 4, '\0'));
}

TEST_F(FilesTest, FarRecordsAndWritesOfAnotherProcessAreRead) {
  OpenRandom(4, "CONCEPT.VKM", Length);
  EXPECT_EQ(Get(4, 5), std::string(Length, '\0'));
  // Far beyond what the file held when it was opened.
  PutRecord(4, 200000, Record('z'));
  EXPECT_EQ(Get(4, 200000), Record('z'));
  EXPECT_EQ(RecordCount(4), 200000);

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    OpenRandom(9, "CONCEPT.VKM", Length);
    PutRecord(9, 5, Record('5'));
    PutRecord(9, 300001, Record('g'));
    ::_exit(failures_.empty() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Get(4, 5), Record('5'));
  EXPECT_EQ(Get(4, 300001), Record('g'));
  EXPECT_TRUE(failures_.empty());
}

TEST_F(FilesTest, MisuseIsReportedWithItsFailureNumber) {
  WriteAll("ARCVKM.VKM", std::string(256, 'p'));
  OpenRandom(50, "ARCVKM.VKM", 256, OpenMode::MustExist);
  struct Case {
    const char* what;
    std::function<void()> statement;
    int number;
  };
  std::string small(10, 'x');
  const Case cases[] = {
      {"missing installation file", [] { OpenRandom(1, "MISSING.VKM", Length, OpenMode::MustExist); }, 53},
      {"number already open", [] { OpenRandom(50, "OTHER.VKM", Length); }, 55},
      {"refused name", [] { OpenRandom(2, "..\\ARCVKM.VKM", Length); }, 64},
      {"drive that is no directory", [&] {
         ::setenv("VKM_DRIVE_A", (base_ / "data" / "ARCVKM.VKM" / "a").c_str(), 1);
         OpenText(2, "A:OUT.TXT", TextMode::Output);
       }, 76},
      {"number out of range", [] { OpenRandom(256, "X.VKM", Length); }, 52},
      {"record 0", [&] { GetRecord(50, 0, small); }, 50},  // the buffer size is checked first
      {"record 0 of the right size", [] { std::string r(256, 'x'); GetRecord(50, 0, r); }, 63},
      {"negative record", [] { PutRecord(50, -1, std::string(256, 'x')); }, 63},
      {"file not open", [] { std::string r(256, 'x'); GetRecord(8, 1, r); }, 52},
      {"line input of a random file", [] { LineInput(50); }, 54},
      {"kill of a missing file", [] { Kill("NOFILE.TXT"); }, 53},
      {"text input of a missing file", [] { OpenText(2, "ASC-B", TextMode::Input); }, 53},
  };
  for (const Case& c : cases) {
    failures_.clear();
    c.statement();
    EXPECT_EQ(failures_, std::vector<int>{c.number}) << c.what;
  }
  ::unsetenv("VKM_DRIVE_A");
  EXPECT_FALSE(IsOpen(1));
  EXPECT_FALSE(IsOpen(2));
  EXPECT_FALSE(fs::exists("MISSING.VKM"));
  // A record read that was given up leaves zero bytes.
  std::string record(256, 'x');
  GetRecord(7, 1, record);
  EXPECT_EQ(record, std::string(256, '\0'));
}

TEST_F(FilesTest, TextOutputEndsLinesWithCrLfAndAppendAdds) {
  OpenText(26, "C:EXPORT.CSV", TextMode::Output);
  PrintText(26, "\"A\",", false);
  PrintText(26, "1");
  PrintText(26, "");
  CloseFile(26);
  EXPECT_EQ(ReadAll(base_ / "c" / "EXPORT.CSV"), "\"A\",1\r\n\r\n");
  OpenText(26, "C:export.csv", TextMode::Append);
  PrintText(26, "more");
  CloseFile(26);
  EXPECT_EQ(ReadAll(base_ / "c" / "EXPORT.CSV"), "\"A\",1\r\n\r\nmore\r\n");
  OpenText(26, "C:EXPORT.CSV", TextMode::Output);
  PrintText(26, "new", false);
  CloseAllFiles();  // the open line is written on the way out
  EXPECT_EQ(ReadAll(base_ / "c" / "EXPORT.CSV"), "new");
  EXPECT_TRUE(failures_.empty());
}

TEST_F(FilesTest, LineInputTakesCrLfOrLfAndStopsAtCtrlZ) {
  WriteAll("LINES.TXT", "one\r\ntwo\n\nlast\r\n\x1a" "after the end\r\n");
  OpenText(5, "LINES.TXT", TextMode::Input);
  std::vector<std::string> lines;
  while (!AtEnd(5)) lines.push_back(LineInput(5));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "last"}));
  EXPECT_TRUE(failures_.empty());
  EXPECT_EQ(LineInput(5), "");
  EXPECT_EQ(failures_, std::vector<int>{62});

  WriteAll("NOEND.TXT", "no line end");
  OpenText(6, "NOEND.TXT", TextMode::Input);
  EXPECT_EQ(LineInput(6), "no line end");
  EXPECT_TRUE(AtEnd(6));
}

TEST_F(FilesTest, InputItemsAreCommaSeparatedAndQuotesHoldCommas) {
  WriteAll("ASC-B",
             "1,\"P12345\",\"Pollo, asado\",  X  ,,\"q\"  ,last\r\n"
             "2,\"a\"\n"
             "3,\r\n"
             "\r\n  \n"  // blank lines between two lines of items shift nothing
             "\"unclosed, item\r\n"
             "  001250\x1a" "9,9\r\n");
  OpenText(58, "ASC-B", TextMode::Input);
  std::vector<std::string> items;
  while (!AtEnd(58)) items.push_back(InputItem(58));
  EXPECT_EQ(items, (std::vector<std::string>{"1", "P12345", "Pollo, asado", "X", "", "q", "last", "2",
                                             "a", "3", "", "unclosed, item", "001250"}));
  EXPECT_TRUE(failures_.empty());
  InputItem(58);
  EXPECT_EQ(failures_, std::vector<int>{62});
}

TEST_F(FilesTest, KillAndFileExists) {
  WriteAll("084abc", "x");
  EXPECT_TRUE(FileExists("084ABC"));
  EXPECT_FALSE(FileExists("085ABC"));
  EXPECT_FALSE(FileExists("../084abc"));
  Kill("084ABC  ");
  EXPECT_FALSE(fs::exists("084abc"));
  EXPECT_TRUE(failures_.empty());
  Kill("084ABC");
  EXPECT_EQ(failures_, std::vector<int>{53});
}

// A second workstation: a child process that takes the lock of one record through a file
// description of its own, and gives it back when told.
class LockingWorkstation {
 public:
  explicit LockingWorkstation(long record, const char* name = "SHARED.VKM") {
    if (::pipe(ready_) != 0 || ::pipe(release_) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      OpenRandom(99, name, Length);
      LockRecord(99, record);
      char byte = 'r';
      if (::write(ready_[1], &byte, 1) != 1) ::_exit(2);
      if (::read(release_[0], &byte, 1) != 1) ::_exit(2);
      UnlockRecord(99, record);
      ::_exit(0);
    }
    char byte;
    if (::read(ready_[0], &byte, 1) != 1) std::abort();
  }
  void Release() {
    char byte = 'g';
    if (!released_ && ::write(release_[1], &byte, 1) == 1) released_ = true;
  }
  ~LockingWorkstation() {
    Release();
    ::waitpid(pid_, nullptr, 0);
    for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) ::close(fd);
  }

 private:
  int ready_[2];
  int release_[2];
  pid_t pid_;
  bool released_ = false;
};

TEST_F(FilesTest, LockHeldElsewhereIsFailure70AndTheRetrySucceedsOnceReleased) {
  OpenRandom(4, "SHARED.VKM", Length);
  LockingWorkstation other(5);

  PutRecord(4, 6, Record('6'));  // only the locked record's bytes are taken
  EXPECT_TRUE(failures_.empty());

  int calls = 0;
  unsigned line = 0;
  SetFailureHandler([&](const Failure& f) {
    EXPECT_EQ(f.number, failure::PermissionDenied);
    line = f.where.line();
    if (++calls == 3) other.Release();
    return Resume::Retry;
  });
  const unsigned putLine = __LINE__; PutRecord(4, 5, Record('5'));
  EXPECT_GE(calls, 3);
  EXPECT_EQ(line, putLine);
  EXPECT_EQ(Get(4, 5), Record('5'));
  EXPECT_EQ(Get(4, 6), Record('6'));
}

// Exit status of a child that tries to lock `record`: 70 when it was refused, 0 when it got it.
int OtherWorkstationLocks(long record) {
  pid_t child = ::fork();
  if (child == 0) {
    int refused = 0;
    SetFailureHandler([&](const Failure& f) {
      refused = f.number;
      return Resume::Next;
    });
    OpenRandom(98, "SHARED.VKM", Length);
    LockRecord(98, record);
    ::_exit(refused);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FilesTest, ReadModifyWriteKeepsTheLockUntilUnlocked) {
  OpenRandom(4, "SHARED.VKM", Length);
  PutRecord(4, 2, Record('a'));
  LockRecord(4, 2);
  std::string record = Get(4, 2);
  record[0] = 'B';
  PutRecord(4, 2, record);
  PutRecord(4, 3, Record('3'));  // a neighbour written meanwhile does not end the lock
  EXPECT_EQ(OtherWorkstationLocks(2), 70);
  EXPECT_EQ(OtherWorkstationLocks(3), 0);
  UnlockRecord(4, 2);
  EXPECT_EQ(OtherWorkstationLocks(2), 0);
  EXPECT_EQ(Get(4, 2), record);
  EXPECT_TRUE(failures_.empty());
}

// Work files on drive C: belong to this workstation: their records are written without locks, and
// every record written is there for whatever reads the file next: a read, another file number,
// the close, a child program.
TEST_F(FilesTest, WorkFilesOfDriveCTakeNoRecordLocksAndEveryWriteIsSeen) {
  const fs::path work = fs::path(DriveDirectory('C')) / "WORK.VKM";
  OpenRandom(4, "C:WORK.VKM", Length);
  {
    LockingWorkstation other(2, "C:WORK.VKM");
    for (char r : {'1', '2', '3'}) PutRecord(4, r - '0', Record(r));
    EXPECT_TRUE(failures_.empty());
  }
  EXPECT_EQ(Get(4, 2), Record('2'));
  EXPECT_EQ(RecordCount(4), 3);

  for (char r : {'4', '5', '6'}) PutRecord(4, r - '0', Record(r));
  OpenRandom(5, "C:WORK.VKM", Length);
  EXPECT_EQ(Get(5, 6), Record('6'));
  CloseFile(5);

  PutRecord(4, 7, Record('7'));
  PutRecord(4, 2, Record('b'));  // a record written again out of order
  CloseFile(4);
  EXPECT_EQ(ReadAll(work), Record('1') + Record('b') + Record('3') + Record('4') + Record('5') +
                               Record('6') + Record('7'));

  OpenRandom(4, "C:WORK.VKM", Length);
  PutRecord(4, 8, Record('8'));
  WriteGatheredRecords();  // what a child start does first
  EXPECT_EQ(fs::file_size(work), 8u * Length);
  EXPECT_TRUE(failures_.empty());
}

// One work file open under two numbers: what is written through either is read through the
// other, and the later of two writes of one record is the one that stays.
TEST_F(FilesTest, AWorkFileOpenTwiceSeesItsOwnRecordsThroughBothNumbers) {
  const fs::path work = fs::path(DriveDirectory('C')) / "WORK.VKM";
  OpenRandom(4, "C:WORK.VKM", Length);
  OpenRandom(5, "C:WORK.VKM", Length);
  PutRecord(4, 1, Record('1'));
  PutRecord(4, 2, Record('2'));
  EXPECT_EQ(RecordCount(5), 2);
  EXPECT_EQ(Get(5, 2), Record('2'));
  PutRecord(4, 3, Record('3'));
  EXPECT_EQ(Get(5, 3), Record('3'));

  PutRecord(4, 4, Record('a'));
  PutRecord(5, 4, Record('b'));
  CloseFile(5);
  CloseFile(4);
  EXPECT_EQ(ReadAll(work), Record('1') + Record('2') + Record('3') + Record('b'));
  EXPECT_TRUE(failures_.empty());
}

// A full drive C: met when the program closes its files is reported like a failed write, not
// lost without a word.
TEST_F(FilesTest, AFullDriveCAtTheCloseOfAllFilesIsAFailure) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};  // the file may not grow beyond 1000 bytes
    ::setrlimit(RLIMIT_FSIZE, &limit);
    OpenRandom(4, "C:WORK.VKM", Length);
    for (int r = 1; r <= 10; ++r) PutRecord(4, r, Record('a'));
    CloseAllFiles();
    ::_exit(failures_.size() == 1 && failures_[0] == failure::DiskFull ? 0 : 7);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the lost records were not reported";
}

TEST_F(FilesTest, CloseAllFilesClosesEveryNumber) {
  OpenRandom(1, "A.VKM", 10);
  OpenText(22, "C:OUT.TXT", TextMode::Output);
  EXPECT_TRUE(IsOpen(1));
  EXPECT_TRUE(IsOpen(22));
  CloseAllFiles();
  EXPECT_FALSE(IsOpen(1));
  EXPECT_FALSE(IsOpen(22));
  CloseFile(1);  // closing a closed number is no failure
  OpenRandom(1, "A.VKM", 10);  // and the number can be used again
  EXPECT_TRUE(failures_.empty());
}

}  // namespace
}  // namespace vkm
