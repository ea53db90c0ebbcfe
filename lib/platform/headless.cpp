// The headless console: no terminal; keys from the session's key script, the page written to the
// snapshot file. The script is one queue for the whole session: its position lies in the shared
// page, so a child program goes on where its caller stopped and the caller after the child.
#include "platform/headless.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/console_backend.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/keyboard.h"

namespace vkm::console {
namespace {

// Turns a key script into a list of items, each a key or a snapshot request, and plays them to the
// program through Poll and Wait, which advance the position kept in the shared page. A snapshot
// item appends the page as text to a file and yields no key, so it is handled on the way to the
// next key. Once the items are used up, an unlimited Wait or a long run of polls over an unchanged
// page closes the files and throws ProgramEnd.
struct NamedKey {
  std::string_view name;
  // A reference, not a copy: the string it is bound to must live as long as the table.
  const std::string& key;
};

const std::array<NamedKey, 24>& KeyNames() {
  static const std::array<NamedKey, 24> names = {{
      {"Enter", key::Enter}, {"Esc", key::Esc},   {"Tab", key::Tab},     {"Backspace", key::Backspace},
      {"Up", key::Up},       {"Down", key::Down}, {"Left", key::Left},   {"Right", key::Right},
      {"Home", key::Home},   {"End", key::End},   {"PgUp", key::PgUp},   {"PgDn", key::PgDn},
      {"Ins", key::Ins},     {"Del", key::Del},   {"F1", key::F1},       {"F2", key::F2},
      {"F3", key::F3},       {"F4", key::F4},     {"F5", key::F5},       {"F6", key::F6},
      {"F7", key::F7},       {"F8", key::F8},     {"F9", key::F9},       {"F10", key::F10},
  }};
  return names;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter because tolower is undefined for a negative char other than EOF.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Consecutive polls over an unchanging page, with the script used up, after which a program is
// taken to be waiting for a key (a menu that polls INKEY$ in a loop).
constexpr long IdlePollLimit = 1'000'000;

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend() {
    const char* keys = std::getenv("VKM_KEYS");
    std::string script = keys == nullptr ? "" : keys;
    // "@keys.txt" reads the script from keys.txt, so a script given directly cannot begin with the
    // character @.
    if (!script.empty() && script[0] == '@') script = ReadScriptFile(script.substr(1));
    items_ = ParseKeyScript(script);
    const char* screen = std::getenv("VKM_SCREEN");
    if (screen != nullptr) screenFile_ = screen;
  }

  void Show(const SharedPage&) override {}
  void Invalidate() override {}
  void Beep() override {}

  std::optional<std::string> Poll() override {
    auto& page = Page();
    while (page.keyPosition < items_.size()) {
      // The position moves on before the item is acted on, so a snapshot is taken once. With
      // {Snap}{Snap}{Enter} one call writes two snapshots, returns Enter and leaves the position
      // at 3.
      const ScriptItem& item = items_[page.keyPosition++];
      if (item.snapshot) {
        WriteSnapshot(page);
        continue;
      }
      idlePolls_ = 0;
      return item.key;
    }
    // A changed page shows the program is still working, so the count starts again; that poll
    // itself is not counted.
    if (PageChangeCount() != lastChanges_) {
      lastChanges_ = PageChangeCount();
      idlePolls_ = 0;
    } else if (++idlePolls_ >= IdlePollLimit) {
      KeysUsedUp();
    }
    return std::nullopt;
  }

  // Never really waits: Poll returns nothing only when the script is used up, so a limited wait
  // can report its timeout at once, and a negative (unlimited) one could never end.
  std::optional<std::string> Wait(long milliseconds) override {
    auto key = Poll();
    if (!key && milliseconds < 0) KeysUsedUp();
    return key;
  }

  void Sleep(long) override {}
  void Suspend() override {}
  void Resume() override {}
  void Stop(const SharedPage& page) override { WriteSnapshot(page); }
  void EmergencyStop() override {}

 private:
  static std::string ReadScriptFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the key script \"" + path + "\"");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The program waits for a key that will never come: it ends with status 3 (the last snapshot
  // is written as it ends).
  [[noreturn]] static void KeysUsedUp() {
    // Gathered records and unfinished text lines still go out here, but a failed write does not
    // reach the failure handler.
    CloseAllFilesQuietly();
    throw ProgramEnd(ExitKeysUsedUp);
  }

  void WriteSnapshot(const SharedPage& page) const {
    if (screenFile_.empty()) return;
    const std::string text = SnapshotText(page.cells);
    // Opened anew for each snapshot and appended to, so earlier snapshots in the file are kept.
    const int fd = open(screenFile_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    bool written = fd >= 0;
    for (std::size_t done = 0; written && done < text.size();) {
      const ssize_t n = write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // A write of 0 bytes counts as a failure too, or the loop might never end.
      if (n <= 0) written = false;
      else done += static_cast<std::size_t>(n);
    }
    if (fd >= 0) close(fd);
    if (!written) {
      const std::string message = "cannot write the screen snapshot to \"" + screenFile_ + "\"\n";
      [[maybe_unused]] auto ignored = ::write(STDERR_FILENO, message.data(), message.size());
    }
  }

  // The shared position is an index into this list, not into the script's characters, so programs
  // that share it must parse the same script.
  std::vector<ScriptItem> items_;
  std::string screenFile_;
  long idlePolls_ = 0;
  std::uint64_t lastChanges_ = 0;
};

}  // namespace

std::vector<ScriptItem> ParseKeyScript(std::string_view script) {
  std::vector<ScriptItem> items;
  std::size_t pos = 0;
  std::string plain;
  // Converts the collected characters as one run, then makes each resulting byte a key of its own.
  const auto flushPlain = [&] {
    for (const char c : ToCp437(plain)) items.push_back({false, std::string(1, c)});
    plain.clear();
  };
  while (pos < script.size()) {
    const char c = script[pos];
    // Line ends only lay out the script; the Enter key has to be written {Enter}.
    if (c == '\n' || c == '\r') {
      ++pos;
      continue;
    }
    if (c != '{') {
      plain += c;
      ++pos;
      continue;
    }
    if (pos + 1 < script.size() && script[pos + 1] == '{') {
      plain += '{';
      pos += 2;
      continue;
    }
    // The characters before the brace must be queued first to keep the keys in order: ab{Enter}
    // gives a, b, Enter.
    flushPlain();
    const std::size_t close = script.find('}', pos);
    if (close == std::string_view::npos) {
      throw std::invalid_argument("key script: \"{\" without \"}\" at character " + std::to_string(pos + 1));
    }
    const std::string_view name = script.substr(pos + 1, close - pos - 1);
    if (SameName(name, "Snap")) {
      items.push_back({true, {}});
    } else {
      bool found = false;
      for (const NamedKey& named : KeyNames()) {
        if (SameName(name, named.name)) {
          items.push_back({false, named.key});
          found = true;
          break;
        }
      }
      if (!found) throw std::invalid_argument("key script: unknown key {" + std::string(name) + "}");
    }
    pos = close + 1;
  }
  flushPlain();
  return items;
}

std::string SnapshotText(const PageCells& cells) {
  std::string text;
  text.reserve(ScreenRows * (ScreenColumns * 3 + 1) + 2);
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      // Each cell takes two bytes, the character first, so column 3 of row 0 is read from byte 6.
      const unsigned char byte = cells[(row * ScreenColumns + column) * 2];
      text += byte == 0 ? std::string(" ") : Utf8Of(Cp437ToUnicode(byte));
    }
    text += '\n';
  }
  // A form feed on a line of its own marks where one snapshot ends.
  text += "\f\n";
  return text;
}

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace vkm::console
