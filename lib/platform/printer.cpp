// The printer: LPRINT statements become bytes of one print job for the destination named by
// VKM_PRINTER: a file the job is appended to, or "|" + a command that reads the job on its
// standard input. A file is opened at the job's first statement and takes the job in large
// pieces as it is printed, under a lock of the whole file that it keeps until the job ends, so
// the jobs of two sessions never interleave; a command gets the whole job when it ends, spooled
// meanwhile in a file on drive C:. Nothing is lost: a destination that fails (at the open, at a
// write, a command that does not end well, or one that takes nothing for the time-out) is a
// printer failure, and the handler's retry sends again what the destination has not taken: to a
// file the rest, to a command the whole job.
#include "platform/printer.h"
#include "platform/session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/failure.h"
#include "platform/names.h"

extern char** environ;

namespace vkm {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int BasicDefaultWidth = 80;
constexpr int NoWrap = 255;
// The job waits in memory up to this size, then goes to its spool file in writes of this size;
// it is sent in pieces of this size as well.
constexpr std::size_t SpoolPiece = std::size_t{1} << 20;
// A destination that takes no byte for this long is a printer time-out.
constexpr std::chrono::milliseconds DefaultTimeout{30000};
// How often a destination that is not ready (a FIFO without a reader, a file locked by another
// session's job, a command still at work) is looked at again.
constexpr std::chrono::milliseconds NotReadyPoll{5};

// The printer failure that an error of the destination stands for.
int FailureFor(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return failure::OutOfPaper;
    case ETIMEDOUT:
    case EAGAIN:
      return failure::DeviceTimeout;
    default:
      return failure::DeviceFault;
  }
}

std::chrono::milliseconds PrinterTimeout() {
  if (const char* set = std::getenv("VKM_PRINTER_TIMEOUT"); set != nullptr && *set != '\0') {
    char* end = nullptr;
    const double seconds = std::strtod(set, &end);
    if (end != set && *end == '\0' && seconds > 0 && seconds <= 3600)
      return std::chrono::milliseconds(static_cast<long>(seconds * 1000 + 0.5));
  }
  return DefaultTimeout;
}

// The printer file of the machine, shared by its sessions.
std::string DefaultPrinterFile() {
  const std::string directory = session::StateDirectory();
  session::MakePrivateDirectories(directory);
  return directory + "/LPT1.PRN";
}

std::string Destination() {
  const char* setting = std::getenv("VKM_PRINTER");
  return setting != nullptr && *setting != '\0' ? setting : DefaultPrinterFile();
}

// Appends the bytes of one statement to `out`, the line standing at `column` with line width
// `width`; answers where the line stands after them.
class StatementBytes {
 public:
  StatementBytes(std::string& out, int column, int width) : out_(out), column_(column), width_(width) {}

  void Text(std::string_view text) {
    // The common text: within the line, no line-end bytes of its own.
    if (Fits(text.size()) && !HoldsLineEnd(text)) {
      out_ += text;
      column_ += static_cast<int>(text.size());
      return;
    }
    for (char byte : text) Put(byte);
  }

  // TAB(n): past column n the line ends first; then blanks up to column n.
  void TabTo(int column) {
    if (column < 1) column = 1;
    if (Wraps() && column > width_) column = (column - 1) % width_ + 1;
    if (column_ + 1 > column) EndLine();
    const auto blanks = static_cast<std::size_t>(column - 1 - column_);
    if (blanks > 0 && Fits(blanks)) {
      out_.append(blanks, ' ');
      column_ += static_cast<int>(blanks);
    }
    while (column_ + 1 < column) Put(' ');
  }

  void EndLine() {
    out_ += "\r\n";
    column_ = 0;
  }

  // Text then EndLine without a look at each byte, where the text plainly fits on the line;
  // false (nothing done) otherwise.
  bool TakeWholeLine(std::string_view text) {
    if (!Fits(text.size()) || HoldsLineEnd(text)) return false;
    out_ += text;
    EndLine();
    return true;
  }

  int column() const { return column_; }

 private:
  bool Wraps() const { return width_ > 0 && width_ < NoWrap; }
  static bool HoldsLineEnd(std::string_view text) {
    return std::memchr(text.data(), '\r', text.size()) != nullptr ||
           std::memchr(text.data(), '\n', text.size()) != nullptr;
  }
  // `count` more bytes stay on the line: none of them meets a full line.
  bool Fits(std::size_t count) const {
    return !Wraps() || static_cast<std::size_t>(column_) + count <= static_cast<std::size_t>(width_);
  }

  void Put(char byte) {
    if (byte == '\r') {
      out_ += byte;
      column_ = 0;
      return;
    }
    if (byte == '\n') {
      out_ += byte;
      return;
    }
    // A full line goes on on the next one before its next byte.
    if (Wraps() && column_ >= width_) EndLine();
    out_ += byte;
    ++column_;
  }

  std::string& out_;
  int column_;
  int width_;
};

// The bytes of the job: the front of it in a spool file on drive C: (made when the job outgrows
// memory, removed by the system when it is closed), the rest in memory.
class Spool {
 public:
  Spool() = default;
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;
  ~Spool() { Clear(false); }

  std::string& Tail() { return memory_; }
  std::uint64_t Size() const { return spilled_ + memory_.size(); }

  // A job that outgrew memory goes on in its spool file. Where drive C: cannot take it the job
  // stays in memory: it is never lost.
  void SpillWhenLarge() {
    if (memory_.size() < spillAt_) return;
    if (WriteOut()) {
      memory_.clear();
      spillAt_ = SpoolPiece;
    } else {
      spillAt_ = memory_.size() * 2;  // try again when it has grown a good deal
    }
  }

  // Calls `take(bytes, size)` for the job's bytes from `from` on, a piece at a time; stops at the
  // first failure `take` answers (0 when every piece was taken).
  template <typename Take>
  int Pieces(std::uint64_t from, Take take) {
    std::vector<char> piece;
    while (from < spilled_) {
      piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(SpoolPiece, spilled_ - from)));
      const ssize_t got = ::pread(fd_, piece.data(), piece.size(), static_cast<off_t>(from));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return failure::DeviceFault;
      if (int failed = take(piece.data(), static_cast<std::size_t>(got))) return failed;
      from += static_cast<std::uint64_t>(got);
    }
    for (std::size_t at = static_cast<std::size_t>(from - spilled_); at < memory_.size(); at += SpoolPiece) {
      if (int failed = take(memory_.data() + at, std::min(SpoolPiece, memory_.size() - at))) return failed;
    }
    return 0;
  }

  // Empties the spool; `keepMemory` keeps the memory for the next bytes of the same job.
  void Clear(bool keepMemory) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    spilled_ = 0;
    spillAt_ = SpoolPiece;
    if (keepMemory) {
      memory_.clear();
    } else {
      std::string().swap(memory_);
    }
  }

 private:
  bool Open() {
    if (fd_ >= 0) return true;
    const std::string directory = DriveDirectory('C');
    fd_ = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) return true;
    std::string name = directory + "/LPTXXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    ::unlink(name.c_str());
    return true;
  }

  // The memory part appended to the spool file; false when it did not all go in.
  bool WriteOut() {
    if (!Open()) return false;
    for (std::size_t done = 0; done < memory_.size();) {
      const ssize_t n = ::pwrite(fd_, memory_.data() + done, memory_.size() - done,
                                 static_cast<off_t>(spilled_ + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;  // what went in is written again over the same place
      done += static_cast<std::size_t>(n);
    }
    spilled_ += memory_.size();
    return true;
  }

  int fd_ = -1;
  std::uint64_t spilled_ = 0;
  std::size_t spillAt_ = SpoolPiece;
  std::string memory_;
};

// SIGPIPE is held back while a job is sent, so a print command that went away is an error of the
// write and not the end of the program.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~PipeSignalHeld() {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) == 1 && sigismember(&previous_, SIGPIPE) == 0) {
      const timespec none{};
      sigtimedwait(&pipe_, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

  // The signal mask the program had, for a print command.
  const sigset_t& previous() const { return previous_; }

 private:
  sigset_t pipe_;
  sigset_t previous_;
};

// Time-outs count from the last moment the destination took something.
class Patience {
 public:
  explicit Patience(std::chrono::milliseconds timeout) : timeout_(timeout) { Progress(); }
  void Progress() { deadline_ = Clock::now() + timeout_; }
  bool Over() const { return Clock::now() >= deadline_; }
  // Milliseconds left, at least 1 while not over.
  int Left() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60000));
  }
  void Pause() const { std::this_thread::sleep_for(std::min(NotReadyPoll, std::chrono::milliseconds(Left()))); }

 private:
  std::chrono::milliseconds timeout_;
  Clock::time_point deadline_;
};

// Writes all of `bytes` to a non-blocking descriptor, waiting for it to take more while the
// patience lasts. `taken` counts what went out, also when the write fails part way; `error` is
// the error of a failed write.
int WriteAll(int fd, const char* bytes, std::size_t size, Patience& patience, std::uint64_t& taken,
             int& error) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      taken += static_cast<std::uint64_t>(n);
      patience.Progress();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      error = errno;
      return FailureFor(errno);
    }
    if (patience.Over()) return failure::DeviceTimeout;
    pollfd ready{fd, POLLOUT, 0};
    ::poll(&ready, 1, patience.Left());
  }
  return 0;
}

// A print file (or FIFO, or device) that the job is appended to. It stays open, and the whole
// file locked, until the job is all in, a printer failure included: the rest of a job follows its
// front, and another session's job waits for the lock.
class FileDestination {
 public:
  FileDestination() = default;
  FileDestination(const FileDestination&) = delete;
  FileDestination& operator=(const FileDestination&) = delete;
  ~FileDestination() { Close(); }

  // The file open for the job and locked whole: at the job's first statement, so a printer that
  // is not there is known before the report has gone on without it.
  int Ready(const std::string& path, Patience& patience) {
    if (fd_ >= 0 && path != path_) Close();
    return fd_ >= 0 ? 0 : Open(path, patience);
  }

  // Appends the job from `sent` on; `sent` moves on with every byte the file took.
  int Send(const std::string& path, Spool& spool, std::uint64_t& sent, Patience& patience) {
    if (int failed = Ready(path, patience)) return failed;
    int error = 0;
    const int failed = spool.Pieces(sent, [&](const char* bytes, std::size_t size) {
      return WriteAll(fd_, bytes, size, patience, sent, error);
    });
    // A FIFO whose reader went away takes nothing more: the next try opens it again.
    if (error == EPIPE) Close();
    return failed;
  }

  void Close() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with it
    fd_ = -1;
    path_.clear();
  }

 private:
  int Open(const std::string& path, Patience& patience) {
    for (;;) {
      // Non-blocking, so a FIFO that nobody reads is not a hang but ENXIO, tried again.
      fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
      if (fd_ >= 0) break;
      if (errno == EINTR) continue;
      if (errno != ENXIO) return FailureFor(errno);
      if (patience.Over()) return failure::DeviceTimeout;
      patience.Pause();
    }
    path_ = path;
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    for (;;) {
      if (::fcntl(fd_, F_OFD_SETLK, &whole) == 0) return 0;
      if (errno == EINTR) continue;
      // A file system without locks still prints, as it did before there were sessions.
      if (errno != EAGAIN && errno != EACCES) return 0;
      if (patience.Over()) {
        Close();
        return failure::DeviceTimeout;
      }
      patience.Pause();
    }
  }

  int fd_ = -1;
  std::string path_;
};

// A print command: started for each try, given the whole job, and waited for.
int SendToCommand(std::string_view commandLine, Spool& spool, Patience& patience,
                  const sigset_t& programMask) {
  std::vector<std::string> words = session::SplitOnBlanks(commandLine);
  if (words.empty()) return failure::DeviceFault;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return FailureFor(errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  // The command's own talk would land on the program's screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (const int lock = session::DriveCLock(); lock > STDERR_FILENO)
    posix_spawn_file_actions_addclose(&actions, lock);
  // The command runs with the program's signal mask and SIGPIPE as it always is.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &programMask);
  posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int started = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  if (started != 0) {
    ::close(ends[1]);
    return failure::DeviceFault;
  }
  ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);

  std::uint64_t taken = 0;
  int error = 0;
  int failed = spool.Pieces(0, [&](const char* bytes, std::size_t size) {
    return WriteAll(ends[1], bytes, size, patience, taken, error);
  });
  ::close(ends[1]);  // the end of the job for the command

  // The command ends by itself while the patience lasts; one that does not is stopped, and every
  // command is waited for, so none is left behind.
  int status = 0;
  for (;;) {
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno == EINTR) continue;
    if (ended < 0) return failed != 0 ? failed : failure::DeviceFault;
    if (failed != 0 || patience.Over()) {
      if (failed == 0) failed = failure::DeviceTimeout;
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return failed;
    }
    patience.Pause();
  }
  if (failed != 0) return failed;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : failure::DeviceFault;
}

struct Printer {
  int width = BasicDefaultWidth;
  int column = 0;  // bytes sent on the current line
  // What the destination has not taken yet: for a print command the whole job (it gets all of it
  // again on a retry), for a file what the file has not taken; `sent` counts what a file took
  // of it.
  Spool job;
  std::uint64_t sent = 0;
  // Chosen at the job's first statement (Begin).
  enum class Kind { NotYet, File, Command } kind = Kind::NotYet;
  FileDestination file;

  // One try at sending what is held to the destination as it is set now: a command gets it
  // whole, a file from where it stopped.
  int Send() {
    const std::string destination = Destination();
    Patience patience(PrinterTimeout());
    PipeSignalHeld held;
    if (destination.front() == '|') {
      file.Close();
      return SendToCommand(std::string_view(destination).substr(1), job, patience, held.previous());
    }
    return file.Send(destination, job, sent, patience);
  }

  // The job's first statement: the destination chosen, and a file opened for the job. False
  // when the handler gave up on a printer that could not be opened (the statement is left out,
  // and the next one tries again).
  bool Begin(std::source_location here) {
    if (kind != Kind::NotYet) return true;
    for (;;) {
      const std::string destination = Destination();
      if (destination.front() == '|') {
        kind = Kind::Command;
        return true;
      }
      Patience patience(PrinterTimeout());
      const int failed = file.Ready(destination, patience);
      if (failed == 0) {
        kind = Kind::File;
        return true;
      }
      if (!RaiseFailure(failed, here)) return false;
    }
  }

  // A full piece of the job: a file takes it at once (and holds the job's place under its lock
  // until the job ends); a command's job waits in the spool file for the end of the job.
  void Piece(std::source_location here) {
    if (kind == Kind::Command) {
      job.SpillWhenLarge();
      return;
    }
    for (;;) {
      const int failed = Send();
      if (failed == 0 || !RaiseFailure(failed, here)) break;  // a handler that gives up drops it
    }
    job.Clear(true);
    sent = 0;
  }

  void Reset() {
    column = 0;
    job.Clear(false);
    sent = 0;
    kind = Kind::NotYet;
    file.Close();
  }
};

Printer& ThePrinter() {
  static Printer printer;
  return printer;
}

}  // namespace

void LPrint(std::initializer_list<PrintItem> items, bool endLine, std::source_location here) {
  Printer& printer = ThePrinter();
  if (!printer.Begin(here)) return;
  StatementBytes statement(printer.job.Tail(), printer.column, printer.width);
  for (const PrintItem& item : items) {
    if (const auto* text = std::get_if<std::string_view>(&item)) {
      statement.Text(*text);
    } else {
      statement.TabTo(std::get<Tab>(item).column);
    }
  }
  if (endLine) statement.EndLine();
  printer.column = statement.column();
  if (printer.job.Tail().size() >= SpoolPiece) printer.Piece(here);
}

void LPrintLine(std::string_view line, std::source_location here) {
  Printer& printer = ThePrinter();
  if (!printer.Begin(here)) return;
  StatementBytes statement(printer.job.Tail(), printer.column, printer.width);
  // The common line needs no wrapping or line-end handling: it goes in whole with its CR LF.
  if (!statement.TakeWholeLine(line)) {
    statement.Text(line);
    statement.EndLine();
  }
  printer.column = statement.column();
  if (printer.job.Tail().size() >= SpoolPiece) printer.Piece(here);
}

void SetPrinterWidth(int width) { ThePrinter().width = width; }

void EndPrintJob(std::source_location here) {
  Printer& printer = ThePrinter();
  // However the job ends (sent, given up, or the program ended by the handler), the next LPRINT
  // starts a new one.
  struct NextJobAfresh {
    Printer& printer;
    ~NextJobAfresh() { printer.Reset(); }
  } afresh{printer};
  if (printer.job.Size() == 0) return;
  for (;;) {
    const int failed = printer.Send();
    if (failed == 0) return;
    // The handler's retry sends the job again; a handler that gives up drops it.
    if (!RaiseFailure(failed, here)) return;
  }
}

void session::ClosePrintJob() {
  Printer& printer = ThePrinter();
  // What the program printed goes out, in one try without the handler (the program is on its
  // way out or being replaced).
  if (printer.job.Size() > 0) printer.Send();
  printer.Reset();
}

}  // namespace vkm
