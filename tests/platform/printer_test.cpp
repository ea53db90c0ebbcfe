// The printer: the bytes of LPRINT statements (TAB counting every byte sent, the line width, line
// ends), the destinations of a print job, and printer trouble: the job is kept and sent again
// after the handler's retry, a destination that takes nothing is a time-out, never a hang, and
// two sessions printing to one file never mix their jobs.
#include "platform/printer.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../common/temp_dir.h"
#include "platform/failure.h"

namespace vkm {
namespace {

namespace fs = std::filesystem;

using testing::ReadAll;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::MakeTempDir("vkm-printer");
    ASSERT_FALSE(dir_.empty());
    fs::create_directory(dir_ / "c");
    ::setenv("VKM_DRIVE_C", (dir_ / "c").c_str(), 1);  // where jobs are spooled
    ::setenv("VKM_PRINTER_TIMEOUT", "0.2", 1);
    UseDestination((dir_ / "paper").string());
    SetPrinterWidth(255);
  }
  void TearDown() override {
    SetFailureHandler({});
    session::ClosePrintJob();
    ::unsetenv("VKM_PRINTER");
    ::unsetenv("VKM_PRINTER_TIMEOUT");
    ::unsetenv("VKM_DRIVE_C");
    fs::remove_all(dir_);
  }

  static void UseDestination(const std::string& destination) {
    ::setenv("VKM_PRINTER", destination.c_str(), 1);
  }
  std::string Paper() {
    EndPrintJob();
    return ReadAll(dir_ / "paper");
  }

  fs::path dir_;
};

struct StatementCase {
  const char* what;
  int width;
  std::function<void()> statements;
  std::string paper;
};

TEST_F(PrinterTest, StatementsGiveTheBytesOfBasic) {
  const std::string esc = "\x1b";
  const std::vector<StatementCase> cases = {
      {"TAB counts the print-mode bytes", 255,
       [&] { LPrint({esc + "!" + "\x04", "AB", Tab{10}, "X"}); },
       esc + "!\x04" "AB    X\r\n"},
      {"TAB behind the position ends the line first", 255,
       [] { LPrint({"ABCDEFGH", Tab{3}, "Z"}); }, "ABCDEFGH\r\n  Z\r\n"},
      {"TAB at the position adds nothing", 255, [] { LPrint({"ABCD", Tab{5}, "E"}); },
       "ABCDE\r\n"},
      {"a statement ending in ; leaves the line open", 255,
       [] {
         LPrint({"AB"}, false);
         LPrint({Tab{5}, "C"});
         LPrint({Tab{3}, "D"});
       },
       "AB  C\r\n  D\r\n"},
      {"a form feed is one byte of the line", 255,
       [] {
         LPrint({"\f"}, false);
         LPrint({"PAGE", Tab{8}, "2"});
       },
       "\fPAGE  2\r\n"},
      {"a line reaching the width goes on on the next one", 150,
       [] { LPrint({std::string(160, 'x')}); },
       std::string(150, 'x') + "\r\n" + std::string(10, 'x') + "\r\n"},
      {"a line of exactly the width ends once", 150, [] { LPrint({std::string(150, 'y')}); },
       std::string(150, 'y') + "\r\n"},
      {"TAB blanks count toward the width", 10, [] { LPrint({"AB", Tab{9}, "CDE"}); },
       "AB      CD\r\nE\r\n"},
      {"TAB beyond the width folds into it", 10, [] { LPrint({Tab{13}, "Q"}); }, "  Q\r\n"},
      {"an empty LPRINT is a line end", 255, [] { LPrint({}); }, "\r\n"},
      // A ready-made line prints as the same LPRINT of its text does.
      {"a whole line after an open one goes on it", 255,
       [] {
         LPrint({"AB"}, false);
         LPrintLine("CD");
       },
       "ABCD\r\n"},
      {"a whole line reaching the width goes on on the next one", 10,
       [] { LPrintLine("ABCDEFGHIJKL"); }, "ABCDEFGHIJ\r\nKL\r\n"},
      {"a whole line with its own CR and LF", 5,
       [] { LPrintLine("ABC\rDEFGH\nIJ"); }, "ABC\rDEFGH\n\r\nIJ\r\n"},
      {"a whole line of exactly the width ends once", 4, [] { LPrintLine("WXYZ"); },
       "WXYZ\r\n"},
  };
  for (const StatementCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir_ / "paper");
    SetPrinterWidth(c.width);
    c.statements();
    EXPECT_EQ(Paper(), c.paper);
  }
}

TEST_F(PrinterTest, JobsAreAppendedAndStartOnAFreshLine) {
  LPrint({"one"}, false);
  EndPrintJob();
  LPrint({"two", Tab{6}, "!"});
  EXPECT_EQ(Paper(), "onetwo  !\r\n");
}

// The printer file of the machine lies beside the drives, shared by every session.
TEST_F(PrinterTest, TheDefaultDestinationIsTheMachinesLpt1File) {
  ::unsetenv("VKM_PRINTER");
  const char* was = std::getenv("XDG_STATE_HOME");
  const std::string saved = was != nullptr ? was : "";
  ::setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
  LPrint({"hello"});
  EndPrintJob();
  if (was != nullptr) {
    ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_STATE_HOME");
  }
  EXPECT_EQ(ReadAll(dir_ / "state" / "vkm" / "LPT1.PRN"), "hello\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "c" / "LPT1.PRN"));
  EXPECT_EQ(fs::status(dir_ / "state" / "vkm").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(PrinterTest, ACommandGetsTheJobOnItsInput) {
  UseDestination("|tee " + (dir_ / "piped").string());
  LPrint({"first"});
  LPrint({"second", Tab{9}, "2"});
  EndPrintJob();
  EXPECT_EQ(ReadAll(dir_ / "piped"), "first\r\nsecond  2\r\n");
}

// The handler sees the printer failure where it happens (a file that cannot be opened at the
// job's first statement, the rest at the end of the job), the destination is put right, and the
// retried job reaches the paper exactly once.
TEST_F(PrinterTest, RetryAfterPrinterTroublePrintsTheJobOnce) {
  struct Case {
    const char* what;
    std::string failing;
    int failure;
    bool atFirstStatement;
  };
  const std::vector<Case> cases = {
      {"a destination that cannot be opened", dir_.string(), failure::DeviceFault, true},
      {"a destination in a missing directory", (dir_ / "none" / "paper").string(),
       failure::DeviceFault, true},
      {"a destination that is full", "/dev/full", failure::OutOfPaper, false},
      {"a print command that cannot be started", "|/nonexistent/print-command",
       failure::DeviceFault, false},
      {"a print command that ends badly", "|false", failure::DeviceFault, false},
      {"a print command that never ends", "|sleep 600", failure::DeviceTimeout, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir_ / "paper");
    std::vector<int> seen;
    int failingLine = 0;
    SetFailureHandler([&](const Failure& f) {
      seen.push_back(f.number);
      EXPECT_EQ(static_cast<int>(f.where.line()), failingLine);
      UseDestination((dir_ / "paper").string());
      return Resume::Retry;
    });
    UseDestination(c.failing);
    const int firstLine = __LINE__ + 3;
    const int endLine = __LINE__ + 4;
    failingLine = c.atFirstStatement ? firstLine : endLine;
    LPrint({"AB"}, false);
    LPrint({Tab{5}, "C"});
    EndPrintJob();
    EXPECT_THAT(seen, ::testing::ElementsAre(c.failure));
    EXPECT_EQ(Paper(), "AB  C\r\n");
    // A command that was stopped is waited for too: no child is left behind.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  }
}

// A printer file is the job's from its first statement: opened and locked whole there, so a
// printer that is not there, or is busy with another session's job, is known before the report
// goes on, and a small job is not kept back until its end.
TEST_F(PrinterTest, AFileIsOpenedAndLockedAtTheJobsFirstStatement) {
  const fs::path paper = dir_ / "paper";
  LPrint({"one line"});
  ASSERT_TRUE(fs::exists(paper));
  const int other = ::open(paper.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  struct flock probe {};
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(other, F_OFD_GETLK, &probe), 0);
  EXPECT_EQ(probe.l_type, F_WRLCK) << "the job holds the printer file";
  EXPECT_EQ(Paper(), "one line\r\n");
  probe = {};
  probe.l_type = F_RDLCK;
  ASSERT_EQ(::fcntl(other, F_OFD_GETLK, &probe), 0);
  EXPECT_EQ(probe.l_type, F_UNLCK) << "the lock ends with the job";
  ::close(other);

  // Nobody reads the FIFO, or another job holds the file: the time-out comes at the first
  // statement, and the statement is printed once after the retry.
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int held = ::open(paper.c_str(), O_WRONLY | O_CLOEXEC);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &whole), 0);
  for (const fs::path& busy : {fifo, paper}) {
    SCOPED_TRACE(busy.filename().string());
    UseDestination(busy.string());
    std::vector<int> lines;
    SetFailureHandler([&](const Failure& f) {
      EXPECT_EQ(f.number, failure::DeviceTimeout);
      lines.push_back(static_cast<int>(f.where.line()));
      UseDestination((dir_ / "second").string());
      return Resume::Retry;
    });
    const int firstLine = __LINE__ + 1;
    LPrint({"first"});
    LPrint({"second"});
    EXPECT_THAT(lines, ::testing::ElementsAre(firstLine));
    EndPrintJob();
    EXPECT_EQ(ReadAll(dir_ / "second"), "first\r\nsecond\r\n");
    fs::remove(dir_ / "second");
  }
  ::close(held);
}

TEST_F(PrinterTest, AJobTheHandlerGivesUpIsDroppedAndTheNextStartsAfresh) {
  int failures = 0;
  SetFailureHandler([&](const Failure&) {
    ++failures;
    return Resume::Next;
  });
  UseDestination(dir_.string());
  LPrint({"lost"}, false);
  EndPrintJob();
  EXPECT_EQ(failures, 1);
  UseDestination((dir_ / "paper").string());
  LPrint({Tab{4}, "C"});
  EXPECT_EQ(Paper(), "   C\r\n");
}

TEST_F(PrinterTest, APrintCommandThatFailsIsAPrinterFault) {
  std::vector<int> seen;
  SetFailureHandler([&](const Failure& f) {
    seen.push_back(f.number);
    return Resume::Next;
  });
  UseDestination("|false");
  LPrint({"report"});
  EndPrintJob();
  // Whether the command was already gone at the statement or fails at the end of the job, the
  // program hears of it once.
  EXPECT_THAT(seen, ::testing::ElementsAre(failure::DeviceFault));
}

TEST_F(PrinterTest, AFailureTheHandlerEndsOnEndsTheProgram) {
  SetFailureHandler([](const Failure&) { return Resume::End; });
  UseDestination(dir_.string());
  EXPECT_THROW(LPrint({"x"}), ProgramEnd);
  EXPECT_NO_THROW(EndPrintJob()) << "the statement that failed to open the file holds nothing";
  UseDestination("|false");
  LPrint({"x"});
  EXPECT_THROW(EndPrintJob(), ProgramEnd);
  // The next job is a job of its own.
  SetFailureHandler({});
  UseDestination((dir_ / "paper").string());
  LPrint({"y"});
  EXPECT_EQ(Paper(), "y\r\n");
}

// A job of a few megabytes (it outgrows memory and goes through its spool file): numbered lines
// of 100 bytes, each line its own.
std::vector<std::string> BigJobLines(char mark, int lines) {
  std::vector<std::string> job;
  char number[16];
  for (int i = 0; i < lines; ++i) {
    std::snprintf(number, sizeof number, "%c%07d ", mark, i);
    job.push_back(number + std::string(90, mark));
  }
  return job;
}

std::string BigJob(char mark, int lines = 30000) {
  std::string job;
  for (const std::string& line : BigJobLines(mark, lines)) job += line + "\r\n";
  return job;
}

// Prints the job a line at a time; answers its bytes.
std::string PrintBigJob(char mark, int lines = 30000) {
  for (const std::string& line : BigJobLines(mark, lines)) LPrint({std::string_view(line)});
  return BigJob(mark, lines);
}

// A print command that takes the job and fails the first time (as a spooler does with a stopped
// queue) gets the whole job again on the retry, byte for byte.
TEST_F(PrinterTest, ACommandThatFailedGetsTheWholeJobAgain) {
  const fs::path script = dir_ / "spooler";
  testing::WriteAll(script,
                    "#!/bin/sh\n"
                    "n=1; while [ -e \"$0.$n\" ]; do n=$((n+1)); done\n"
                    "cat > \"$0.$n\"\n"
                    "[ \"$n\" -gt 1 ]\n");
  fs::permissions(script, fs::perms::owner_all);
  std::vector<int> seen;
  SetFailureHandler([&](const Failure& f) {
    seen.push_back(f.number);
    return Resume::Retry;
  });
  UseDestination("|" + script.string());
  const std::string job = PrintBigJob('a');
  EndPrintJob();
  EXPECT_THAT(seen, ::testing::ElementsAre(failure::DeviceFault));
  EXPECT_EQ(ReadAll(dir_ / "spooler.1"), job);
  EXPECT_EQ(ReadAll(dir_ / "spooler.2"), job);
  EXPECT_FALSE(fs::exists(dir_ / "spooler.3"));
}

// A print command that takes nothing (it ends at once) is a printer fault, not the end of the
// program by SIGPIPE.
TEST_F(PrinterTest, ACommandThatReadsNothingIsAFault) {
  std::vector<int> seen;
  SetFailureHandler([&](const Failure& f) {
    seen.push_back(f.number);
    UseDestination((dir_ / "paper").string());
    return Resume::Retry;
  });
  UseDestination("|true");
  const std::string job = PrintBigJob('t', 3000);
  EndPrintJob();
  EXPECT_THAT(seen, ::testing::ElementsAre(failure::DeviceFault));
  EXPECT_EQ(ReadAll(dir_ / "paper"), job);
}

// The disk of the printer file fills half way through the job: once there is room again, the
// rest of the job follows what went in, and the file holds the job exactly once.
TEST_F(PrinterTest, AFileThatFillsHalfWayEndsWithTheJobOnce) {
  const std::string earlier = "earlier job\r\n";
  testing::WriteAll(dir_ / "paper", earlier);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string job = BigJob('f');
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit room = limit;
    limit.rlim_cur = earlier.size() + job.size() / 2 + 1234;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int failures = 0;
    SetFailureHandler([&](const Failure& f) {
      if (f.number != failure::OutOfPaper || ++failures > 1) ::_exit(2);
      ::setrlimit(RLIMIT_FSIZE, &room);
      return Resume::Retry;
    });
    PrintBigJob('f');
    EndPrintJob();
    ::_exit(failures == 1 && ReadAll(dir_ / "paper") == earlier + job ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A process that reads a FIFO into a file: it opens the FIFO at once, starts reading when told
// (or at once), and ends when the writer closes after the job. It ends by itself after a few
// seconds whatever happens.
class FifoReader {
 public:
  FifoReader(const fs::path& fifo, const fs::path& out, bool waitToRead) {
    if (::pipe(go_) != 0 || ::pipe(ready_) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::alarm(10);
      const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      char byte = 'r';
      if (fd < 0 || ::write(ready_[1], &byte, 1) != 1) ::_exit(2);
      if (waitToRead && ::read(go_[0], &byte, 1) != 1) ::_exit(2);
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      std::string got;
      char buffer[65536];
      for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
          got.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 && !got.empty()) {
          break;  // the writer closed after the job
        } else if (n == 0 || errno == EAGAIN) {
          ::usleep(1000);  // no writer yet
        } else {
          ::_exit(2);
        }
      }
      testing::WriteAll(out, got);
      ::_exit(0);
    }
    char byte;
    if (::read(ready_[0], &byte, 1) != 1) std::abort();
  }
  void Read() {
    char byte = 'g';
    if (::write(go_[1], &byte, 1) != 1) std::abort();
  }
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    for (int fd : {go_[0], go_[1], ready_[0], ready_[1]}) ::close(fd);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int go_[2];
  int ready_[2];
  pid_t pid_ = -1;
};

// A FIFO that nobody reads, or whose reader stops reading, is a printer time-out; once the reader
// is there after the key, the job goes through, exactly once.
TEST_F(PrinterTest, AFifoThatTakesNothingIsATimeOutAndThenTakesTheJob) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  UseDestination(fifo.string());
  std::vector<int> seen;

  // Nobody reads: the open times out; the reader comes with the key.
  {
    std::optional<FifoReader> reader;
    SetFailureHandler([&](const Failure& f) {
      seen.push_back(f.number);
      if (!reader) reader.emplace(fifo, dir_ / "read", false);
      return Resume::Retry;
    });
    LPrint({"small job"});
    EndPrintJob();
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Wait(), 0);
    EXPECT_THAT(seen, ::testing::ElementsAre(failure::DeviceTimeout));
    EXPECT_EQ(ReadAll(dir_ / "read"), "small job\r\n");
  }

  // The reader has the FIFO open but reads nothing until the key.
  seen.clear();
  FifoReader reader(fifo, dir_ / "read", true);
  SetFailureHandler([&](const Failure& f) {
    seen.push_back(f.number);
    if (seen.size() == 1) reader.Read();
    return Resume::Retry;
  });
  const std::string job = PrintBigJob('q');
  EndPrintJob();
  EXPECT_EQ(reader.Wait(), 0);
  EXPECT_THAT(seen, ::testing::ElementsAre(failure::DeviceTimeout));
  EXPECT_EQ(ReadAll(dir_ / "read"), job);
}

// Two sessions print to one printer file at once, while a third holds the file a moment: each
// job is appended whole, one after the other.
TEST_F(PrinterTest, TwoSessionsPrintingAtOnceGiveTwoWholeJobs) {
  const fs::path paper = dir_ / "paper";
  testing::WriteAll(paper, "");
  const int holder = ::open(paper.c_str(), O_WRONLY | O_CLOEXEC);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &whole), 0);

  ::setenv("VKM_PRINTER_TIMEOUT", "20", 1);
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> sessions;
  for (char mark : {'x', 'y'}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(holder);  // the third one's, not this session's
      ::close(start[1]);
      PrintBigJob(mark);
      char byte;
      if (::read(start[0], &byte, 1) != 0) ::_exit(2);  // both send at once
      EndPrintJob();
      ::_exit(0);
    }
    sessions.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);
  ::usleep(100000);
  ::close(holder);  // the lock goes with it
  for (pid_t session : sessions) {
    int status = 0;
    ::waitpid(session, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string printed = ReadAll(paper);
  const std::string x = BigJob('x');
  const std::string y = BigJob('y');
  ASSERT_EQ(printed.size(), x.size() + y.size());
  EXPECT_TRUE(printed == x + y || printed == y + x) << "the jobs are mixed";
}

}  // namespace
}  // namespace vkm
