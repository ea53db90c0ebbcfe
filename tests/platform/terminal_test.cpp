// The terminal console for real: the demo helper runs in a tmux pane of 80x25, keys are sent to
// it as a terminal sends them, and the pane is read back with its colours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

bool HaveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// One cell of the pane as tmux shows it: the character and its colours in terminal numbering
// (0-15, bright ones 8-15; -1 the terminal's default).
struct Cell {
  std::string text = " ";
  int fg = -1;
  int bg = -1;
  bool blink = false;
};

using Pane = std::vector<std::vector<Cell>>;

// Reads the output of capture-pane -e: SGR sequences carry over from one line to the next.
Pane ParsePane(const std::string& captured) {
  Pane pane;
  int fg = -1, bg = -1;
  bool bold = false, blink = false;
  std::vector<Cell> row;
  for (std::size_t i = 0; i < captured.size();) {
    const unsigned char c = captured[i];
    if (c == '\n') {
      pane.push_back(row);
      row.clear();
      ++i;
    } else if (c == 0x1B && i + 1 < captured.size() && captured[i + 1] == '[') {
      const std::size_t end = captured.find_first_of("ABCDEFGHJKSTfmnsulh", i + 2);
      if (end == std::string::npos) break;
      if (captured[end] == 'm') {
        std::vector<int> params;
        std::stringstream in(captured.substr(i + 2, end - i - 2));
        for (std::string part; std::getline(in, part, ';');) params.push_back(part.empty() ? 0 : std::stoi(part));
        if (params.empty()) params.push_back(0);
        for (std::size_t p = 0; p < params.size(); ++p) {
          const int n = params[p];
          if (n == 0) fg = bg = -1, bold = blink = false;
          else if (n == 1) bold = true;
          else if (n == 22) bold = false;
          else if (n == 5) blink = true;
          else if (n == 25) blink = false;
          else if (n >= 30 && n <= 37) fg = n - 30;
          else if (n >= 90 && n <= 97) fg = n - 90 + 8;
          else if (n == 39) fg = -1;
          else if (n >= 40 && n <= 47) bg = n - 40;
          else if (n >= 100 && n <= 107) bg = n - 100 + 8;
          else if (n == 49) bg = -1;
          else if ((n == 38 || n == 48) && p + 2 < params.size() && params[p + 1] == 5) {
            (n == 38 ? fg : bg) = params[p + 2];
            p += 2;
          }
        }
      }
      i = end + 1;
    } else {
      std::size_t length = c < 0x80 ? 1 : (c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : 2));
      Cell cell;
      cell.text = captured.substr(i, length);
      cell.fg = (bold && fg >= 0 && fg < 8) ? fg + 8 : fg;
      cell.bg = bg;
      cell.blink = blink;
      row.push_back(cell);
      i += length;
    }
  }
  if (!row.empty()) pane.push_back(row);
  return pane;
}

std::string RowText(const Pane& pane, int row) {
  std::string text;
  if (row < 1 || row > static_cast<int>(pane.size())) return text;
  for (const Cell& cell : pane[row - 1]) text += cell.text;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class TerminalConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    char pattern[] = "/tmp/vkm-terminal-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::filesystem::create_directory(dir_ + "/tmp");
    // A server of its own for every test: one that the test before ended may still be going away
    // under the same name, and a new session would be started on it.
    static int tests = 0;
    tmux_ = "tmux -L vkm-test-" + std::to_string(getpid()) + "-" + std::to_string(++tests) + " -f /dev/null ";
  }

  void TearDown() override {
    if (dir_.empty()) return;
    std::system((tmux_ + "kill-server >/dev/null 2>&1").c_str());
    std::filesystem::remove_all(dir_);
  }

  // Starts the helper in a pane of `columns` x `rows`; after it ends, the pane shows its exit
  // status and whether the terminal is back in its line mode with echo.
  void Start(int columns, int rows, bool recordPid = false, const std::string& term = "tmux-256color",
             const std::string& mode = "") {
    const std::string helper =
        std::string(VKM_BINARY_DIR "/test-helpers/console_demo_helper") + (mode.empty() ? "" : " " + mode);
    const std::string run = recordPid ? "sh -c " + Quoted("echo $$ > " + dir_ + "/pid; exec " + helper)
                                      : helper;
    const std::string script =
        "export LANG=C.UTF-8 TERM=" + term + " TMPDIR=" + dir_ + "/tmp; "
        "unset VKM_CONSOLE VKM_KEYS VKM_SCREEN VKM_MACHINE; " + run +
        "; echo EXIT=$?; echo MODES: $(stty -a | tr ' ;' '\\n\\n' | grep -x -e '-\\?icanon' -e '-\\?echo'); "
        "sleep 60";
    const std::string command = tmux_ + "-u new-session -d -x " + std::to_string(columns) + " -y " +
                                std::to_string(rows) + " " + Quoted("sh -c " + Quoted(script));
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  void SendKeys(const std::string& keys, bool literal = false) {
    std::system((tmux_ + "send-keys " + (literal ? "-l " : "") + keys).c_str());
  }

  Pane Capture() { return ParsePane(Output(tmux_ + "capture-pane -p -e")); }

  // The pane's rows as text, for a failure's message.
  static std::string Shown(const Pane& pane) {
    std::string shown;
    for (int row = 1; row <= static_cast<int>(pane.size()); ++row) shown += RowText(pane, row) + "\n";
    return shown;
  }

  void WaitForRow(int row, const std::string& text) {
    WaitForScreen({.rows = {{row, text}}});
  }

  // A state of the pane: rows with exactly these texts, lines of text on some row (where the
  // shell prints after the program), and cells with these colours.
  struct CellColours {
    int row, column, fg, bg;
    bool blink;
  };
  struct Screen {
    std::vector<std::pair<int, std::string>> rows{};
    std::vector<std::string> lines{};
    std::vector<CellColours> cells{};
  };

  // What differs between the pane and the state, one text a difference.
  static std::vector<std::string> Differences(const Pane& pane, const Screen& screen) {
    std::vector<std::string> differences;
    for (const auto& [row, text] : screen.rows) {
      if (RowText(pane, row) != text)
        differences.push_back("row " + std::to_string(row) + " is \"" + RowText(pane, row) +
                              "\", not \"" + text + "\"");
    }
    for (const std::string& line : screen.lines) {
      bool shown = false;
      for (int row = 1; row <= static_cast<int>(pane.size()); ++row) shown = shown || RowText(pane, row) == line;
      if (!shown) differences.push_back("no row is \"" + line + "\"");
    }
    for (const CellColours& c : screen.cells) {
      const std::string where = "row " + std::to_string(c.row) + " column " + std::to_string(c.column);
      if (c.row > static_cast<int>(pane.size()) || c.column > static_cast<int>(pane[c.row - 1].size())) {
        differences.push_back(where + " is not on the pane");
        continue;
      }
      const Cell& cell = pane[c.row - 1][c.column - 1];
      if (cell.fg != c.fg || cell.bg != c.bg || cell.blink != c.blink)
        differences.push_back(where + " has colours " + std::to_string(cell.fg) + "," + std::to_string(cell.bg) +
                              (cell.blink ? " blinking" : "") + ", not " + std::to_string(c.fg) + "," +
                              std::to_string(c.bg) + (c.blink ? " blinking" : ""));
    }
    return differences;
  }

  // Polls the pane until it shows the whole state: the terminal is drawn a piece at a time, so
  // one part of the state being there says nothing of the rest. When it never does, the test
  // fails with what differs.
  void WaitForScreen(const Screen& screen) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      const Pane pane = Capture();
      const std::vector<std::string> differences = Differences(pane, screen);
      if (differences.empty()) return;
      if (std::chrono::steady_clock::now() >= deadline) {
        std::string list;
        for (const std::string& difference : differences) list += "  " + difference + "\n";
        ADD_FAILURE() << "the pane never showed the state awaited:\n" << list << "it shows:\n" << Shown(pane);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  bool SessionFilesLeft() const { return !std::filesystem::is_empty(dir_ + "/tmp"); }

  std::string dir_;
  std::string tmux_;
};

// Sixteen colours on a terminal that has them, eight and bold on one that has not ("screen"
// also sends Home and End other than its description says).
class TerminalTypes : public TerminalConsole, public ::testing::WithParamInterface<const char*> {};

TEST_P(TerminalTypes, ShowBoxesAndColoursAndDecodeTheKeys) {
  Start(80, 25, false, GetParam());
  // The bottom-right cell goes out last (on "screen" with the insert trick).
  WaitForScreen({.rows = {{1, "┌──────────┐"},
                          {2, "│ Demo ñÑé │"},
                          {3, "└──────────┘"},
                          {10, "Keys: 0"},
                          {25, std::string(77, ' ') + "END"}},
                 .cells = {{1, 1, 15, 4, false},    // 15,1: bright white on blue
                           {1, 12, 15, 4, false},
                           {5, 1, 11, 1, true},     // 30,4: blinking yellow on red
                           {5, 7, 0, 7, false}}});  // 0,7: black on light grey

  const struct {
    const char* send;
    bool literal;
    const char* shown;
  } keys[] = {
      {"Up", false, "e72"},    {"Down", false, "e80"},  {"Left", false, "e75"},  {"Right", false, "e77"},
      {"F1", false, "e59"},    {"F10", false, "e68"},   {"PPage", false, "e73"}, {"NPage", false, "e81"},
      {"Home", false, "e71"},  {"End", false, "e79"},   {"IC", false, "e82"},    {"DC", false, "e83"},
      {"Enter", false, "13"},  {"Escape", false, "27"}, {"BSpace", false, "8"},  {"ñ", true, "164"},
  };
  // Each key is sent once the one before it is shown, so none can run into the next.
  std::string row12;
  int count = 0;
  for (const auto& key : keys) {
    SendKeys(key.send, key.literal);
    row12 += (row12.empty() ? "" : " ") + std::string(key.shown);
    ++count;
    WaitForScreen({.rows = {{10, "Keys: " + std::to_string(count)}, {12, row12}}});
  }
  SendKeys("q");
  WaitForScreen({.lines = {"EXIT=0", "MODES: icanon echo"}});
  EXPECT_FALSE(SessionFilesLeft());
}

INSTANTIATE_TEST_SUITE_P(Console, TerminalTypes, ::testing::Values("tmux-256color", "screen"));

TEST_F(TerminalConsole, AChildDrawsOnThePageAndTheCallerRepaintsAfterIt) {
  Start(80, 25);
  WaitForRow(10, "Keys: 0");
  SendKeys("a");
  WaitForRow(12, "97");
  SendKeys("s");
  WaitForRow(20, "CHILD");
  SendKeys("1");
  WaitForRow(21, "49");
  SendKeys("x");
  SendKeys("b");
  WaitForScreen({.rows = {{1, "┌──────────┐"}, {10, "Keys: 2"}, {12, "97 98"}, {20, "CHILD"}, {21, "49"}}});
  SendKeys("q");
  WaitForScreen({.lines = {"EXIT=0"}});
  EXPECT_FALSE(SessionFilesLeft());
}

TEST_F(TerminalConsole, ASmallTerminalGetsAMessageUntilItIsBigEnough) {
  Start(60, 20);
  WaitForRow(1, "the terminal must be at least 80x25");
  SendKeys("z");  // typed while the page cannot be seen: answers nothing
  std::system((tmux_ + "resize-window -x 80 -y 25").c_str());
  WaitForScreen({.rows = {{1, "┌──────────┐"}, {10, "Keys: 0"}}});
  SendKeys("q");
  WaitForScreen({.lines = {"EXIT=0"}});
}

// The signal of a new size can be lost (it comes just as a read begins): the size is looked at
// while the program waits for a key, so the page still comes back.
TEST_F(TerminalConsole, ATerminalMadeBigEnoughShowsThePageWithoutItsSignal) {
  Start(60, 20, false, "tmux-256color", "nowinch");
  WaitForRow(1, "the terminal must be at least 80x25");
  std::system((tmux_ + "resize-window -x 80 -y 25").c_str());
  WaitForScreen({.rows = {{1, "┌──────────┐"}, {10, "Keys: 0"}, {25, std::string(77, ' ') + "END"}}});
  SendKeys("q");
  WaitForScreen({.lines = {"EXIT=0"}});
}

TEST_F(TerminalConsole, ASignalGivesTheTerminalBack) {
  Start(80, 25, true);
  WaitForRow(10, "Keys: 0");
  std::ifstream pidFile(dir_ + "/pid");
  int pid = 0;
  pidFile >> pid;
  ASSERT_GT(pid, 0);
  kill(pid, SIGTERM);
  WaitForScreen({.lines = {"EXIT=143", "MODES: icanon echo"}});
  EXPECT_FALSE(SessionFilesLeft());
}

}  // namespace
