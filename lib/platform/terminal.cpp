// The terminal console on ncurses (wide-character build): the page shown in CP437 as Unicode with
// the sixteen text-mode colours and blink, keys decoded to BASIC key strings, only changed cells
// sent, and the terminal given back on every way out.
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/console_backend.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/keyboard.h"

namespace vkm::console {
namespace {

constexpr const char* TooSmallMessage = "the terminal must be at least 80x25";
constexpr int EscapeDelayMs = 25;
// A read that waits for a key looks at the terminal's size this often.
constexpr int SizeCheckMs = 250;

// Text-mode colour order (blue is 1, red 4) to the terminal's (red is 1, blue 4).
constexpr short TerminalColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

enum class Palette { Sixteen, EightWithBold, Monochrome };

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Only the character classes are taken from the environment: numbers are formatted the BASIC way
// whatever the user's locale says.
void ChooseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (Utf8Locale()) return;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && Utf8Locale()) return;
  }
}

// Sequences that terminals send for the keypad keys whatever their description says, so that a
// terminal described by the wrong TERM (a common case inside terminal multiplexers) still works.
struct KnownSequence {
  const char* sequence;
  int code;
};
const KnownSequence kKnownSequences[] = {
    {"\x1b[A", KEY_UP},      {"\x1b[B", KEY_DOWN},    {"\x1b[C", KEY_RIGHT},   {"\x1b[D", KEY_LEFT},
    {"\x1bOA", KEY_UP},      {"\x1bOB", KEY_DOWN},    {"\x1bOC", KEY_RIGHT},   {"\x1bOD", KEY_LEFT},
    {"\x1b[H", KEY_HOME},    {"\x1bOH", KEY_HOME},    {"\x1b[1~", KEY_HOME},   {"\x1b[7~", KEY_HOME},
    {"\x1b[F", KEY_END},     {"\x1bOF", KEY_END},     {"\x1b[4~", KEY_END},    {"\x1b[8~", KEY_END},
    {"\x1b[2~", KEY_IC},     {"\x1b[3~", KEY_DC},     {"\x1b[5~", KEY_PPAGE},  {"\x1b[6~", KEY_NPAGE},
    {"\x1bOP", KEY_F(1)},    {"\x1bOQ", KEY_F(2)},    {"\x1bOR", KEY_F(3)},    {"\x1bOS", KEY_F(4)},
    {"\x1b[11~", KEY_F(1)},  {"\x1b[12~", KEY_F(2)},  {"\x1b[13~", KEY_F(3)},  {"\x1b[14~", KEY_F(4)},
    {"\x1b[15~", KEY_F(5)},  {"\x1b[17~", KEY_F(6)},  {"\x1b[18~", KEY_F(7)},  {"\x1b[19~", KEY_F(8)},
    {"\x1b[20~", KEY_F(9)},  {"\x1b[21~", KEY_F(10)}, {"\x1b[[A", KEY_F(1)},   {"\x1b[[B", KEY_F(2)},
    {"\x1b[[C", KEY_F(3)},   {"\x1b[[D", KEY_F(4)},   {"\x1b[[E", KEY_F(5)},
};

void AddKnownSequences() {
  for (const KnownSequence& known : kKnownSequences) {
    if (key_defined(known.sequence) == 0) define_key(known.sequence, known.code);
  }
}

void AppendCapability(std::string& out, const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) out += value;
}

class TerminalBackend final : public Backend {
 public:
  TerminalBackend() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
      throw std::runtime_error("the screen needs a terminal (VKM_CONSOLE=headless runs without one)");
    }
    ChooseUtf8Characters();
    haveModes_ = tcgetattr(STDIN_FILENO, &modes_) == 0;
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
      const char* term = std::getenv("TERM");
      throw std::runtime_error(std::string("the terminal type \"") + (term ? term : "") + "\" is not known");
    }
    set_term(screen_);
    active_ = 1;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    meta(stdscr, TRUE);
    set_escdelay(EscapeDelayMs);
    AddKnownSequences();
    SetUpColours();
    AppendCapability(restore_, "sgr0");
    AppendCapability(restore_, "cnorm");
    AppendCapability(restore_, "rmkx");
    AppendCapability(restore_, "rmcup");
  }

  ~TerminalBackend() override {
    if (screen_ != nullptr) {
      if (active_) endwin();
      delscreen(screen_);
    }
  }

  void Show(const SharedPage& page) override {
    if (!active_) return;
    if (!CheckSize()) return;
    bool changed = false;
    for (int row = 0; row < ScreenRows; ++row) {
      for (int column = 0; column < ScreenColumns; ++column) {
        const std::size_t at = (row * ScreenColumns + column) * 2;
        if (valid_ && page.cells[at] == shown_[at] && page.cells[at + 1] == shown_[at + 1]) continue;
        DrawCell(row, column, page.cells[at], page.cells[at + 1]);
        changed = true;
      }
    }
    shown_ = page.cells;
    valid_ = true;
    const int cursor = !page.cursorVisible ? 0 : (page.cursorStart <= 2 ? 2 : 1);
    if (cursor != cursor_) {
      curs_set(cursor);
      cursor_ = cursor;
      changed = true;
    }
    const int row = page.cursorRow - 1;
    const int column = (page.cursorColumn > ScreenColumns ? ScreenColumns : page.cursorColumn) - 1;
    if (changed || row != cursorRow_ || column != cursorColumn_) {
      move(row, column);
      cursorRow_ = row;
      cursorColumn_ = column;
      refresh();
    }
  }

  void Invalidate() override {
    valid_ = false;
    cursor_ = -1;
    if (active_) clearok(curscr, TRUE);
  }

  void Beep() override {
    if (active_) beep();
  }

  std::optional<std::string> Poll() override {
    for (;;) {
      const Read read = ReadKey(0);
      if (read.state == Read::Key) return read.key;
      if (read.state == Read::TimedOut) return std::nullopt;
    }
  }

  std::optional<std::string> Wait(long milliseconds) override {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds);
    for (;;) {
      // A wait without an end is a read of a little while, again and again.
      int timeout = SizeCheckMs;
      if (milliseconds >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        timeout = left < 0 ? 0 : static_cast<int>(left);
      }
      const Read read = ReadKey(timeout);
      if (read.state == Read::Key) {
        failedReads_ = 0;
        return read.key;
      }
      if (read.state != Read::TimedOut) continue;
      if (ShowAResizeNotSignalled()) continue;
      if (milliseconds >= 0) return std::nullopt;
      WaitAfterFailedRead();
    }
  }

  // A new size is announced by a signal, and one that comes just as a read begins is not seen
  // before the next key (a terminal left too small would then never show the page again): the
  // size is looked at whenever a read ends without a key, and a new one shows the page anew.
  bool ShowAResizeNotSignalled() {
    if (!active_) return false;
    winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
    if (!is_term_resized(size.ws_row, size.ws_col)) return false;
    resizeterm(size.ws_row, size.ws_col);
    ShowForNewSize();
    return true;
  }

  void ShowForNewSize() {
    Invalidate();
    Show(Page());
  }

  // A read of a wait without an end that answered nothing: its while passed, the terminal went
  // away (hung up, input at its end) or a signal cut the read short. A lost terminal ends the
  // program instead of spinning forever.
  void WaitAfterFailedRead() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&input, 1, 0);
    const bool gone = ready < 0 || (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    failedReads_ = (ready > 0 && (input.revents & POLLIN)) ? failedReads_ + 1 : 0;
    // Readable input that still gives no key, again and again, is the end of the input.
    if (gone || failedReads_ > 100) throw ProgramEnd(ExitFatal);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  void Sleep(long milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  void Suspend() override {
    if (!active_) return;
    def_prog_mode();
    endwin();
    active_ = 0;
  }

  void Resume() override {
    if (active_) return;
    reset_prog_mode();
    active_ = 1;
    Invalidate();
  }

  void Stop(const SharedPage& page) override {
    if (!active_) return;
    Show(page);
    endwin();
    active_ = 0;
  }

  void EmergencyStop() override {
    if (!active_) return;
    active_ = 0;
    [[maybe_unused]] auto ignored = write(STDOUT_FILENO, restore_.data(), restore_.size());
    if (haveModes_) tcsetattr(STDIN_FILENO, TCSANOW, &modes_);
  }

 private:
  int failedReads_ = 0;

  struct Read {
    enum State { Key, Nothing, TimedOut } state;
    std::string key;
  };

  // Every colour gets a pair of its own where the terminal has enough, so blanks are shown in
  // their colour and not in whatever the terminal's own default is.
  void SetUpColours() {
    palette_ = Palette::Monochrome;
    if (!has_colors() || start_color() == ERR) return;
    if (COLORS >= 16 && COLOR_PAIRS > 128) {
      palette_ = Palette::Sixteen;
      colourCount_ = 16;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      palette_ = Palette::EightWithBold;
      colourCount_ = 8;
      // With exactly 64 pairs, light grey on black is the terminal's own pair 0.
      pairZeroIsDefault_ = COLOR_PAIRS == 64;
    } else {
      return;
    }
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < colourCount_; ++fg) {
        const int pair = PairOf(fg, bg);
        if (pair != 0) init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
      }
    }
  }

  // The pair of a terminal foreground and background colour.
  int PairOf(int fg, int bg) const {
    if (pairZeroIsDefault_) return bg * 8 + (fg ^ COLOR_WHITE);
    return 1 + bg * colourCount_ + fg;
  }

  // Bits 0-3 foreground, bits 4-6 background, bit 7 blink.
  void CellLook(std::uint8_t attribute, attr_t& attrs, short& pair) const {
    const int fg = attribute & 7;
    const bool bright = attribute & 8;
    const int bg = (attribute >> 4) & 7;
    attrs = (attribute & 0x80) ? A_BLINK : A_NORMAL;
    pair = 0;
    switch (palette_) {
      case Palette::Sixteen:
        pair = static_cast<short>(PairOf(TerminalColour[fg] + (bright ? 8 : 0), TerminalColour[bg]));
        break;
      case Palette::EightWithBold:
        pair = static_cast<short>(PairOf(TerminalColour[fg], TerminalColour[bg]));
        if (bright) attrs |= A_BOLD;
        break;
      case Palette::Monochrome:
        if (bg != 0) attrs |= A_REVERSE;
        if (bright) attrs |= A_BOLD;
        break;
    }
  }

  void DrawCell(int row, int column, std::uint8_t byte, std::uint8_t attribute) {
    attr_t attrs;
    short pair;
    CellLook(attribute, attrs, pair);
    wchar_t text[2] = {static_cast<wchar_t>(byte == 0 ? U' ' : Cp437ToUnicode(byte)), 0};
    cchar_t cell;
    setcchar(&cell, text, attrs, pair, nullptr);
    // Writing a cell does not move the cursor, so the last cell of the page can be written too.
    mvadd_wchnstr(row, column, &cell, 1);
  }

  // A terminal smaller than the page gets a message instead of a broken screen.
  bool CheckSize() {
    int rows, columns;
    getmaxyx(stdscr, rows, columns);
    if (rows >= ScreenRows && columns >= ScreenColumns) {
      if (tooSmall_) {
        tooSmall_ = false;
        clear();
        Invalidate();
      }
      return true;
    }
    if (!tooSmall_) {
      tooSmall_ = true;
      attrset(A_NORMAL);
      erase();
      mvaddnstr(0, 0, TooSmallMessage, columns);
      curs_set(0);
      refresh();
      Invalidate();
    }
    return false;
  }

  Read ReadKey(int timeoutMs) {
    if (!active_) return {Read::TimedOut, {}};
    timeout(timeoutMs);
    wint_t ch = 0;
    const int result = get_wch(&ch);
    if (result == ERR) return {Read::TimedOut, {}};
    if (result == KEY_CODE_YES && ch == KEY_RESIZE) {
      ShowForNewSize();
      return {Read::Nothing, {}};
    }
    std::string key = result == KEY_CODE_YES ? FunctionKey(static_cast<int>(ch)) : CharacterKey(ch);
    // Keys typed while the page cannot be seen answer nothing.
    if (key.empty() || tooSmall_) return {Read::Nothing, {}};
    return {Read::Key, key};
  }

  static std::string CharacterKey(wint_t ch) {
    if (ch == 127 || ch == 8) return key::Backspace;
    if (ch == '\r' || ch == '\n') return key::Enter;
    const int byte = UnicodeToCp437(static_cast<char32_t>(ch));
    if (byte <= 0) return {};
    return std::string(1, static_cast<char>(byte));
  }

  static std::string FunctionKey(int code) {
    if (code >= KEY_F(1) && code <= KEY_F(10)) return key::Extended(59 + code - KEY_F(1));
    switch (code) {
      case KEY_UP: return key::Up;
      case KEY_DOWN: return key::Down;
      case KEY_LEFT: return key::Left;
      case KEY_RIGHT: return key::Right;
      case KEY_HOME: case KEY_A1: case KEY_FIND: return key::Home;
      case KEY_END: case KEY_C1: case KEY_SELECT: return key::End;
      case KEY_PPAGE: case KEY_A3: return key::PgUp;
      case KEY_NPAGE: case KEY_C3: return key::PgDn;
      case KEY_IC: return key::Ins;
      case KEY_DC: return key::Del;
      case KEY_BACKSPACE: return key::Backspace;
      case KEY_ENTER: return key::Enter;
      default: return {};
    }
  }

  SCREEN* screen_ = nullptr;
  volatile sig_atomic_t active_ = 0;
  bool haveModes_ = false;
  struct termios modes_ {};
  std::string restore_;
  Palette palette_ = Palette::Monochrome;
  int colourCount_ = 0;
  bool pairZeroIsDefault_ = false;
  PageCells shown_{};
  bool valid_ = false;
  bool tooSmall_ = false;
  int cursor_ = -1;
  int cursorRow_ = -1;
  int cursorColumn_ = -1;
};

}  // namespace

std::unique_ptr<Backend> MakeTerminalBackend() { return std::make_unique<TerminalBackend>(); }

}  // namespace vkm::console
