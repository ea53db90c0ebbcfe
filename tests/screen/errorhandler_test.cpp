// The run-time failure handler: a lock held by another workstation is waited out by itself,
// printer trouble is retried after a key, anything else ends the program with the fatal text.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <source_location>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "headless.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "screen/errorhandler.h"
#include "screen/messages.h"

namespace vkm {
namespace {

using testing::Attr;
using Handler = testing::HeadlessTest;

TEST(FatalErrorText, NumbersCarryTheirBlanks) {
  EXPECT_EQ(FatalErrorText(62, 1200), "Error en los datos  62  Linea  1200 . Llame a TALQUE.");
  EXPECT_EQ(FatalErrorText(5, 7), "Error en los datos  5  Linea  7 . Llame a TALQUE.");
}

TEST_F(Handler, OtherFailureShowsTheFatalTextWaitsAndEnds) {
  WriteFile("OPEN.VKM", std::string(20, 'x'));
  const auto failing = std::source_location::current();
  const auto outcome = Run("k", [&] {
    InstallRuntimeErrorHandler();
    OpenRandom(1, "OPEN.VKM", 10);
    OpenRandom(2, "MISSING.VKM", 10, OpenMode::MustExist, failing);
    return std::string("went on");
  });
  EXPECT_FALSE(outcome.finished);
  EXPECT_EQ(outcome.status, ExitFatal);
  const auto rows = LastSnapshot();
  ASSERT_EQ(rows.size(), 25u);
  const std::string text = "Error en los datos  53  Linea  " + std::to_string(failing.line()) + " . Llame a TALQUE.";
  EXPECT_EQ(rows[23], text + std::string(80 - text.size(), ' '));
  EXPECT_FALSE(std::filesystem::exists(File("MISSING.VKM")));
}

TEST_F(Handler, FatalTextWaitsForAKey) {
  const auto outcome = Run("", [] {
    InstallRuntimeErrorHandler();
    OpenRandom(2, "MISSING.VKM", 10, OpenMode::MustExist);
    return std::string();
  });
  EXPECT_EQ(outcome.status, ExitKeysUsedUp);
}

TEST_F(Handler, RowTwentyThreeVariant) {
  const auto failing = std::source_location::current();
  const auto outcome = Run("k", [&] {
    InstallRuntimeErrorHandler({.messageRow = 23});
    OpenRandom(2, "MISSING.VKM", 10, OpenMode::MustExist, failing);
    return std::string();
  });
  EXPECT_EQ(outcome.status, ExitFatal);
  const auto rows = LastSnapshot();
  ASSERT_EQ(rows.size(), 25u);
  const std::string text = "Error en los datos  53  Linea  " + std::to_string(failing.line()) + " . Llame a TALQUE.";
  EXPECT_EQ(rows[22], text + std::string(80 - text.size(), ' '));
  EXPECT_EQ(rows[23], std::string(80, ' '));
}

TEST_F(Handler, MissingFileVariantGoesOnWithTheNextStatement) {
  const auto outcome = Run("", [] {
    static int missing = 0;
    InstallRuntimeErrorHandler({.missingFileFlag = &missing});
    OpenRandom(2, "MISSING.VKM", 10, OpenMode::MustExist);
    return std::to_string(missing);
  });
  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.report, "1");
  EXPECT_EQ(outcome.Text(24, 1, 80), std::string(80, ' '));  // no message
}

// Holds an exclusive lock on record 2 of a 10-byte-record file for `hold`, as another
// workstation writing that record would.
pid_t HoldRecordLock(const std::filesystem::path& file, std::chrono::milliseconds hold) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t locker = fork();
  if (locker == 0) {
    close(ready[0]);
    const int fd = open(file.c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 10;
    lock.l_len = 10;
    if (fd < 0 || fcntl(fd, F_OFD_SETLK, &lock) != 0) _exit(1);
    (void)!write(ready[1], "r", 1);
    std::this_thread::sleep_for(hold);
    _exit(0);
  }
  close(ready[1]);
  char byte = 0;
  (void)!read(ready[0], &byte, 1);
  close(ready[0]);
  return locker;
}

TEST_F(Handler, LockHeldElsewhereIsWaitedOutWithoutAKey) {
  WriteFile("SHARED.VKM", std::string(20, '-'));
  const pid_t locker = HoldRecordLock(File("SHARED.VKM"), std::chrono::milliseconds(300));
  ASSERT_GT(locker, 0);
  const auto outcome = Run("", [] {
    InstallRuntimeErrorHandler();
    OpenRandom(1, "SHARED.VKM", 10);
    Color(15, 7);
    Locate(5, 5);
    const auto start = std::chrono::steady_clock::now();
    PutRecord(1, 2, std::string("0123456789"));
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    CloseFile(1);
    return std::to_string(waited.count());
  });
  int status = 0;
  waitpid(locker, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the lock was not taken";
  ASSERT_TRUE(outcome.finished) << outcome.status;
  EXPECT_GE(std::stol(outcome.report), 200);
  EXPECT_EQ(ReadFile("SHARED.VKM"), std::string(10, '-') + "0123456789");
  EXPECT_EQ(outcome.Text(24, 1, 5), "pd...");
  EXPECT_TRUE(outcome.AllAttr(24, 1, 5, Attr(16, 15)));
  // The program goes on with its own colour and cursor.
  EXPECT_EQ(outcome.foreground, 15);
  EXPECT_EQ(outcome.background, 7);
  EXPECT_EQ(outcome.cursorRow, 5);
  EXPECT_EQ(outcome.cursorColumn, 5);
}

// Inside a session: the program's handler, and printer failure `number` counted; at its
// `switchOnAt`-th message the printer is switched on (VKM_PRINTER names `on`). Answers the count.
const int& CountPrinterMessages(int number, int switchOnAt, const std::string& on) {
  static int messages = 0;
  static int failure = 0;
  static int switchAt = 0;
  static std::string printerOn;
  failure = number;
  switchAt = switchOnAt;
  printerOn = on;
  SetFailureHandler([](const Failure& f) {
    const Resume resume = RuntimeErrorHandler(f);
    if (f.number == failure && ++messages >= switchAt) setenv("VKM_PRINTER", printerOn.c_str(), 1);
    return resume;
  });
  return messages;
}

TEST_F(Handler, PrinterTroubleIsRetriedAfterAKeyAndPrintsTheLineOnce) {
  // The printer is "off" (its destination cannot be opened) until the printer message has had its
  // key: then it is switched on and the statement is tried again.
  environment.emplace_back("VKM_PRINTER", File("off/printer.out").string());
  const std::string on = File("printer.out").string();
  const auto outcome = Run("k", [&] {
    const int& messages = CountPrinterMessages(failure::DeviceFault, 1, on);
    Color(15, 7);
    Locate(19, 70);
    LPrint({"line 1"});
    LPrint({"line 2"});
    EndPrintJob();
    return std::to_string(messages) + "|" + MessageText + "|" + Answer;
  });
  ASSERT_TRUE(outcome.finished) << outcome.status;
  EXPECT_EQ(outcome.report, "1|Verifique el impresor...      |k");
  EXPECT_EQ(ReadFile("printer.out"), "line 1\r\nline 2\r\n");
  EXPECT_EQ(outcome.Text(24, 1, 80), std::string(80, ' '));
  EXPECT_EQ(outcome.foreground, 15);
  EXPECT_EQ(outcome.cursorRow, 19);
  EXPECT_EQ(outcome.cursorColumn, 70);
}

// A print spooler that takes nothing (it never reads its input nor ends) is a printer time-out:
// the printer message, a key, the retry; while the spooler stays stalled the same message comes
// again, and once the printer is there the job is printed once. The stalled spooler is not left
// behind.
TEST_F(Handler, APrinterThatTakesNothingIsATimeOutAndItsMessageComesAgain) {
  environment.emplace_back("VKM_PRINTER", "|sleep 600");
  environment.emplace_back("VKM_PRINTER_TIMEOUT", "0.2");
  const std::string on = File("printer.out").string();
  const auto outcome = Run("kk", [&] {
    const int& messages = CountPrinterMessages(failure::DeviceTimeout, 2, on);
    LPrint({"line 1"});
    LPrint({"line 2"});
    EndPrintJob();
    const bool stalledLeft = waitpid(-1, nullptr, WNOHANG) != -1;
    return std::to_string(messages) + "|" + MessageText + "|" + (stalledLeft ? "left" : "none");
  });
  ASSERT_TRUE(outcome.finished) << outcome.status;
  EXPECT_EQ(outcome.report, "2|Verifique el impresor...      |none");
  EXPECT_EQ(ReadFile("printer.out"), "line 1\r\nline 2\r\n");
}

}  // namespace
}  // namespace vkm
