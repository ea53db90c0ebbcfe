#include "plufile.h"

#include <cmath>
#include <cstdio>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/numtext.h"
#include "platform/program.h"
#include "screen/errorhandler.h"
#include "screen/frame.h"
#include "screen/savearea.h"

namespace vkm {

int PluFileMissingFlag = 0;

namespace {

// MID$(text, start, length).
std::string Mid(std::string_view text, std::size_t start, std::size_t length) {
  if (start - 1 >= text.size()) return {};
  return std::string(text.substr(start - 1, length));
}

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Item 2: its leading character and the five characters of the PLU. A longer PLU item is a PLU of
// another system: cut to five characters it would be taken for another PLU.
constexpr std::size_t MaxPluItemLength = 6;

void ParkCursor() {
  Locate(23, 2);
  Print("", true);
}

}  // namespace

std::string PosPluLine::pluText() const { return Mid(item(2), 2, 5); }
std::string PosPluLine::longName() const { return Padded(Mid(item(3), 2, 24), 24); }
std::string PosPluLine::shortName() const { return Padded(Mid(item(4), 2, 8), 8); }
std::string PosPluLine::category() const { return Mid(item(5), 1, 2); }
std::string PosPluLine::department() const { return Mid(item(6), 1, 4); }
std::string PosPluLine::classCode() const { return Mid(item(7), 1, 1); }
std::string PosPluLine::reference() const { return Mid(item(8), 1, 4); }
std::string PosPluLine::vatCode() const { return Mid(item(9), 1, 1); }
std::string PosPluLine::special() const { return Mid(item(10), 1, 1); }
std::string PosPluLine::flag(int k) const { return Mid(item(18 + k), 1, 2); }
double PosPluLine::price(int k) const { return Val(Mid(item(24 + k), 1, 6)) / 100.0; }
std::string PosPluLine::displayName() const { return PluDisplayName(longName(), shortName()); }

double PluValue(std::string_view plu) { return Val(plu); }

int PluLevel(std::string_view plu) {
  const double value = PluValue(plu);
  if (value > 9999) return 5;
  if (value > 999) return 4;
  if (value > 99) return 3;
  if (value > 9) return 2;
  return 1;
}

long PluRangeValue(std::string_view text) {
  const double value = std::floor(std::fabs(PluValue(text)));
  if (!(value < 1e9)) return 999999999;  // no PLU text reaches it; keeps the digits bounded
  std::string digits = std::to_string(static_cast<long>(value));
  if (digits.size() < 5) digits.append(5 - digits.size(), '0');
  return std::stol(digits);
}

bool IsModifierPlu(std::string_view plu) {
  return (plu.size() >= 2 && plu[1] == '0') || (plu.size() >= 3 && plu[2] == '0');
}

std::string PluDisplayName(std::string_view longName, std::string_view shortName) {
  const std::string name = Padded(std::string(longName), 24);
  if (name != std::string(24, ' ')) return name;
  return Padded(Padded(std::string(shortName), 8), 24);
}

std::string ParsePosPluLine(std::string_view text, PosPluLine& line) {
  std::vector<std::string> items = SplitItems(text);
  if (items.size() != PosPluItemCount) {
    return std::to_string(items.size()) + " datos en vez de 28";
  }
  // Every other item is taken as its characters are cut: a longer one gives its first characters.
  if (items[1].size() > MaxPluItemLength) return "PLU de mas de 5 cifras";
  for (std::size_t i = 0; i < items.size(); ++i) line.items[i] = std::move(items[i]);
  return {};
}

bool PosPluReader::Open() {
  lineNumber_ = 0;
  damaged_ = 0;
  first_ = {};
  OpenText(fileno::PosPluText, PosPluFileName, TextMode::Input);
  return IsOpen(fileno::PosPluText);
}

bool PosPluReader::Next(PosPluLine& line) {
  while (IsOpen(fileno::PosPluText) && !AtEnd(fileno::PosPluText)) {
    const std::string text = LineInput(fileno::PosPluText);
    ++lineNumber_;
    if (text.find_first_not_of(" \t") == std::string::npos) continue;  // a blank line
    const std::string reason = ParsePosPluLine(text, line);
    if (reason.empty()) {
      line.lineNumber = lineNumber_;
      return true;
    }
    if (damaged_++ == 0) first_ = {lineNumber_, reason};
  }
  return false;
}

void PosPluReader::Close() { CloseFile(fileno::PosPluText); }

void ReadPluLines(const std::function<void(const PosPluLine&)>& take) {
  PosPluReader reader;
  reader.Open();
  long lines = 0;
  PosPluLine line;
  while (reader.Next(line)) {
    ++lines;
    Color(15, 7);
    Locate(24, 70);
    Print(PrintUsing("#####", lines));
    Locate(23, 2);
    take(line);
  }
  reader.Close();
  ShowDamagedPluLines(reader);
}

std::string DamagedPluLinesText(const PosPluReader& reader) {
  if (reader.damagedLines() == 0) return {};
  const long n = reader.damagedLines();
  std::string text = " ASC-B: " + std::to_string(n) + (n == 1 ? " linea dañada no se leyó" : " lineas dañadas no se leyeron");
  text += " (linea " + std::to_string(reader.firstProblem().line) + ": " + reader.firstProblem().reason + ").";
  if (text.size() > 78) text.resize(78);
  return ToCp437(text);
}

void ShowDamagedPluLines(const PosPluReader& reader) {
  const std::string text = DamagedPluLinesText(reader);
  if (text.empty()) return;
  Beep();
  Color(15, 7);
  Locate(25, 1);
  Print(std::string(80, ' '));
  Color(0, 7);
  Locate(25, 2);
  Print(text);
  Color(15, 7);
  ParkCursor();
}

void InstallPluErrorHandler() {
  RuntimeErrorOptions options;
  options.missingFileFlag = &PluFileMissingFlag;
  InstallRuntimeErrorHandler(options);
}

void CheckPluFileExists() {
  PluFileMissingFlag = 0;
  OpenText(fileno::PosPluText, PosPluFileName, TextMode::Input);
  CloseFile(fileno::PosPluText);
}

void MsgPluFileMissing() {
  SaveScreenArea1();
  Color(15, 7);
  DrawSunkenBox(17, 27, 2, 22);
  Color(15, 7);
  Locate(18, 30);
  Print("No existe el archivo");
  Locate(19, 30);
  Print("de PLUs   POS-B.    ");
  Color(4, 7);
  Locate(19, 40);
  Print("POS-B");
  Color(15, 7);
  Locate(24, 1);
  Print(std::string(80, ' '));
  Color(16, 15);
  Locate(24, 3);
  Print("Enter para continuar ");
  Color(15, 1);
  Locate(24, 24);
  Print(" ");
  Locate(24, 24);
  InputKeys(1);
  ParkCursor();
  RestoreScreenArea1();
}

void StartPluConversion() { ChildStart("PLUVKM.BAT"); }

}  // namespace vkm
