// Stand-in for a program outside this system. One source serves every outside path the system
// starts; a program knows what to do from its own name and directory (standins.txt). Every
// stand-in notes its start in "stand-ins.log" on drive C: (its path and the current directory),
// so a run can be followed afterwards.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "archiver.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/names.h"
#include "platform/program.h"

namespace vkm {
namespace {

enum class Kind {
  ConceptPicks,
  IngredientPicks,
  BasicPicks,
  SuperBasicPicks,
  PluPicks,
  PluConversion,
  RecipeViewer,
  SuperBasicViewer,
  CostingEntry,
  SiblingSystem,
  Notice,
  Silent,
  Archiver,
};

struct StandIn {
  std::string_view directory;  // "." for the product root
  std::string_view name;
  Kind kind;
  std::string_view text;  // UTF-8
};

constexpr StandIn StandIns[] = {
#include "standin_table.inc"
};

// ---------------------------------------------------------------------------------------------
// Who am I

struct Self {
  std::string directory;  // the directory below the product root, "." for the root itself
  std::string name;
  std::string dosPath;    // as the callers write it: "\TLQVKM4\YICVKM", or "ZAFRU4"
};

Self WhoAmI(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The directory the program was started from, links followed only for the comparison with
  // the root: a program linked into a product tree is that tree's program.
  const fs::path program = fs::absolute(fs::path(argv0), error).lexically_normal();
  const fs::path directory = program.parent_path();
  Self self;
  self.name = program.filename().string();
  if (fs::equivalent(directory, fs::path(ProductRoot()), error)) {
    self.directory = ".";
    self.dosPath = self.name;
  } else {
    self.directory = directory.filename().string();
    self.dosPath = "\\" + self.directory + "\\" + self.name;
  }
  return self;
}

const StandIn* Find(const Self& self) {
  const StandIn* byName = nullptr;
  for (const StandIn& standIn : StandIns) {
    if (standIn.name != self.name) continue;
    if (standIn.directory == self.directory) return &standIn;
    if (byName == nullptr) byName = &standIn;
  }
  return byName;
}

// One line: the program as the callers name it, its arguments, and the current directory.
void NoteStart(const Self& self, const std::vector<std::string>& arguments) {
  std::error_code error;
  const std::string here = std::filesystem::current_path(error).string();
  std::ofstream log(DriveDirectory('C') + "/stand-ins.log", std::ios::app | std::ios::binary);
  log << self.dosPath;
  for (const std::string& argument : arguments) log << ' ' << argument;
  log << ' ' << here << '\n';
}

// ---------------------------------------------------------------------------------------------
// Small drawing helpers

void PrintAt(int row, int column, std::string_view cp437) {
  Locate(row, column);
  Print(cp437);
}

std::string Fit(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

void Box(int top, int left, int height, int width) {
  const std::string horizontal = [&] {
    std::string line;
    for (int i = 0; i < width - 2; ++i) line += "─"_cp;
    return line;
  }();
  PrintAt(top, left, "┌"_cp + horizontal + "┐"_cp);
  for (int row = top + 1; row < top + height - 1; ++row) {
    PrintAt(row, left, "│"_cp + std::string(static_cast<std::size_t>(width - 2), ' ') + "│"_cp);
  }
  PrintAt(top + height - 1, left, "└"_cp + horizontal + "┘"_cp);
}

// Text of a record field: zero bytes of a never-written record show as blanks, trailing blanks
// are cut.
std::string FieldText(std::span<const char> record, std::size_t position, std::size_t width) {
  if (position - 1 >= record.size()) return {};
  width = std::min(width, record.size() - (position - 1));
  std::string text(record.data() + position - 1, width);
  std::replace(text.begin(), text.end(), '\0', ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int Int16At(std::span<const char> record, std::size_t position) {
  std::uint16_t value = 0;
  std::memcpy(&value, record.data() + position - 1, 2);  // stored little-endian, as on the host
  return static_cast<std::int16_t>(value);
}

void PutInt16At(std::span<char> record, std::size_t position, int value) {
  const std::uint16_t stored = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
  std::memcpy(record.data() + position - 1, &stored, 2);
}

// "6010002" is shown as "6-01-0002".
std::string ShownCode(std::string_view code) {
  std::string shown(code);
  shown.resize(7, ' ');
  return shown.substr(0, 1) + "-" + shown.substr(1, 2) + "-" + shown.substr(3, 4);
}

// Record 1 of a file of records of N bytes, the file opened for the read and closed after it. A
// failure is told at the caller's statement.
template <std::size_t N>
std::array<char, N> ReadFirstRecord(int fileNumber, std::string_view name,
                                    OpenMode mode = OpenMode::Create,
                                    Here here = Here::current()) {
  std::array<char, N> record{};
  OpenRandom(fileNumber, name, static_cast<int>(N), mode, here);
  GetRecord(fileNumber, 1, record, here);
  CloseFile(fileNumber, here);
  return record;
}

// The answer to a look-up request: its record of N bytes read again, changed by `answer` and
// written back. A failure is told at the caller's statement.
template <std::size_t N, typename Answer>
void AnswerLookUpRequest(std::string_view request, Answer answer, Here here = Here::current()) {
  std::array<char, N> record{};
  OpenRandom(55, request, static_cast<int>(N), OpenMode::Create, here);
  GetRecord(55, 1, record, here);
  answer(record);
  PutRecord(55, 1, record, here);
  CloseFile(55, here);
}

// ---------------------------------------------------------------------------------------------
// Pick lists

struct Catalogue {
  int parameterPosition;  // of the data file's name in the parameter record
  int fileNumber;
  int recordLength;
  int descriptionWidth;
  std::vector<int> kinds;  // in the order of their regions in the file
};

Catalogue CatalogueOf(Kind kind) {
  switch (kind) {
    case Kind::IngredientPicks: return {73, 1, 123, 45, {1, 2, 3}};
    case Kind::BasicPicks: return {97, 3, 270, 38, {4}};
    case Kind::SuperBasicPicks: return {133, 7, 270, 38, {5}};
    default: return {109, 4, 673, 64, {6}};
  }
}

// Position of a kind's number of groups in the parameter record (items per group follow it).
int LimitPosition(int kind) {
  constexpr std::array<int, 7> positions = {0, 42, 46, 50, 54, 62, 58};
  return positions[static_cast<std::size_t>(kind)];
}

struct Item {
  std::string code;
  std::string description;
  bool itemCode = true;  // shown as T-GG-NNNN; a PLU is shown as it stands
};

struct Parameters {
  std::array<char, 256> record{};
  std::string DataFileName(int position) const { return FieldText(record, position, 12); }
  // Characters 6 to 12 of data file 1's name, as they stand.
  std::string WorkFileSuffix() const { return std::string(record.data() + 72 + 5, 7); }
};

Parameters ReadParameters() {
  return {ReadFirstRecord<256>(50, "ARCVKM.VKM", OpenMode::MustExist)};
}

std::vector<Item> ReadCatalogue(const Parameters& parameters, const Catalogue& catalogue) {
  long slots = 0;
  for (int kind : catalogue.kinds) {
    const int groups = Int16At(parameters.record, LimitPosition(kind));
    const int items = Int16At(parameters.record, LimitPosition(kind) + 2);
    if (groups > 0 && items > 0) slots += static_cast<long>(groups) * items;
  }
  OpenRandom(catalogue.fileNumber, parameters.DataFileName(catalogue.parameterPosition),
             catalogue.recordLength, OpenMode::MustExist);
  slots = std::min(slots, RecordCount(catalogue.fileNumber));
  std::vector<Item> items;
  std::vector<char> record(static_cast<std::size_t>(catalogue.recordLength));
  for (long number = 1; number <= slots; ++number) {
    GetRecord(catalogue.fileNumber, number, record);
    if (static_cast<unsigned char>(record[7]) == 255) continue;  // an empty slot
    items.push_back({FieldText(record, 1, 7),
                     FieldText(record, 9, static_cast<std::size_t>(catalogue.descriptionWidth))});
  }
  CloseFile(catalogue.fileNumber);
  return items;
}

constexpr int PickRows = 10;
constexpr int PickDescription = 30;
constexpr int PickWidth = 1 + 9 + 1 + PickDescription + 1 + 2;

class PickWindow {
 public:
  PickWindow(std::vector<Item> items, int row, int column, std::string title)
      : items_(std::move(items)), title_(std::move(title)) {
    visible_ = std::clamp(static_cast<int>(items_.size()), 1, PickRows);
    const int height = visible_ + 2;
    top_ = std::clamp(row, 1, ScreenRows - height + 1);
    left_ = std::clamp(column, 1, ScreenColumns - PickWidth + 1);
  }

  // The chosen item, or nothing after Esc.
  const Item* Choose() {
    Color(15, 7);
    Box(top_, left_, visible_ + 2, PickWidth);
    PrintAt(top_, left_ + 2, " " + title_ + " ");
    if (items_.empty()) {
      Color(4, 7);
      PrintAt(top_ + 1, left_ + 1, Fit(" No hay datos", PickWidth - 2));
      Color(7, 0);
      InputKeys(1);
      return nullptr;
    }
    for (;;) {
      Draw();
      const std::string key = InputKeys(1);
      const int last = static_cast<int>(items_.size()) - 1;
      if (key == key::Enter) return &items_[static_cast<std::size_t>(current_)];
      if (key == key::Esc) return nullptr;
      if (key == key::Up) current_ = std::max(current_ - 1, 0);
      if (key == key::Down) current_ = std::min(current_ + 1, last);
      if (key == key::PgUp) current_ = std::max(current_ - visible_, 0);
      if (key == key::PgDn) current_ = std::min(current_ + visible_, last);
      if (key == key::Home) current_ = 0;
      if (key == key::End) current_ = last;
    }
  }

 private:
  void Draw() {
    if (current_ < first_) first_ = current_;
    if (current_ >= first_ + visible_) first_ = current_ - visible_ + 1;
    for (int line = 0; line < visible_; ++line) {
      const int index = first_ + line;
      std::string text;
      if (index < static_cast<int>(items_.size())) {
        const Item& item = items_[static_cast<std::size_t>(index)];
        const std::string shown = item.itemCode ? ShownCode(item.code) : Fit(item.code, 9);
        text = " " + shown + " " + Fit(item.description, PickDescription) + " ";
      }
      if (index == current_) Color(15, 1); else Color(0, 7);
      PrintAt(top_ + 1 + line, left_ + 1, Fit(text, PickWidth - 2));
    }
    Color(7, 0);
    Locate(top_ + 1 + current_ - first_, left_ + 2);
  }

  std::vector<Item> items_;
  std::string title_;
  int visible_ = 1;
  int top_ = 1;
  int left_ = 1;
  int first_ = 0;
  int current_ = 0;
};

// The look-up request "C:055" + suffix: the row and column at 1 and 3; the answer is the status
// at 9 (1 = chosen) and the code at 11.
void RunPickList(Kind kind, std::string_view title) {
  const Parameters parameters = ReadParameters();
  const std::string request = "C:055" + parameters.WorkFileSuffix();
  const std::array<char, 28> record = ReadFirstRecord<28>(55, request);

  PickWindow window(ReadCatalogue(parameters, CatalogueOf(kind)), Int16At(record, 1),
                    Int16At(record, 3), ToCp437(title));
  const Item* chosen = window.Choose();
  if (chosen == nullptr) return;

  AnswerLookUpRequest<28>(request, [&](std::array<char, 28>& answer) {
    PutInt16At(answer, 9, 1);
    const std::string code = Fit(chosen->code, 7);
    std::memcpy(answer.data() + 10, code.data(), 7);
  });
}

// ---------------------------------------------------------------------------------------------
// The PLU pick list

// The PLUs of "ASC-B" that a recipe can be linked to: detail PLUs (5 digits, value above 9999)
// that are not modifiers (second or third digit "0") and do not begin with "9". A line that does
// not hold its 28 items is passed over. Each gives its PLU (item 2, characters 2-6) and its name
// (item 3, characters 2-25, or the short name of item 4 when that is blank).
std::vector<Item> ReadLinkablePlus() {
  std::vector<Item> plus;
  if (!FileExists("ASC-B")) return plus;
  OpenText(10, "ASC-B", TextMode::Input);
  while (!AtEnd(10)) {
    const std::vector<std::string> items = SplitItems(LineInput(10));
    if (items.size() != 28 || items[1].size() != 6) continue;
    const std::string plu = items[1].substr(1, 5);
    if (plu.find_first_not_of("0123456789") != std::string::npos) continue;
    if (plu[0] == '0' || plu[0] == '9' || plu[1] == '0' || plu[2] == '0') continue;
    std::string name = Fit(items[2].size() > 1 ? items[2].substr(1, 24) : std::string(), 24);
    if (name == std::string(24, ' ')) name = Fit(Fit(items[3].size() > 1 ? items[3].substr(1, 8) : std::string(), 8), 24);
    plus.push_back({plu, name, false});
  }
  CloseFile(10);
  return plus;
}

// The PLU look-up request "C:056" + suffix: the row and column of the caller's name field at 1
// and 3; the answer is the PLU at 5, its name at 10 and the status at 34 (1 = chosen). The window
// gives the caller's screen back when it closes.
void RunPluPickList(std::string_view title) {
  const Parameters parameters = ReadParameters();
  const std::string request = "C:056" + parameters.WorkFileSuffix();
  const std::array<char, 35> record = ReadFirstRecord<35>(55, request);

  const PageCells screen = CopyPage();
  PickWindow window(ReadLinkablePlus(), Int16At(record, 1), Int16At(record, 3), ToCp437(title));
  const Item* chosen = window.Choose();
  RestorePage(screen);
  if (chosen == nullptr) return;

  AnswerLookUpRequest<35>(request, [&](std::array<char, 35>& answer) {
    const std::string plu = Fit(chosen->code, 5);
    const std::string name = Fit(chosen->description, 24);
    std::memcpy(answer.data() + 4, plu.data(), 5);
    std::memcpy(answer.data() + 9, name.data(), 24);
    PutInt16At(answer, 34, 1);
  });
}

// ---------------------------------------------------------------------------------------------
// The conversion of "POS-B"

// Stands for the point of sale's own conversion: the fixtures write "POS-B" in the line format of
// "ASC-B" already, so the conversion is a copy. An empty "POS-B" stands for a conversion that
// failed: "ASC-B" is left as it was.
void ConvertPosFile() {
  namespace fs = std::filesystem;
  const auto from = MapFileName("POS-B");
  const auto to = MapFileName("ASC-B");
  std::error_code error;
  if (!from || !to || !fs::is_regular_file(*from, error) || fs::file_size(*from, error) == 0) return;
  fs::copy_file(*from, *to, fs::copy_options::overwrite_existing, error);
}

// ---------------------------------------------------------------------------------------------
// Recipe viewers

void ShowItem(std::string_view title, const std::string& code,
              const std::vector<std::string>& lines) {
  constexpr int top = 6;
  constexpr int left = 6;
  constexpr int width = 70;
  const int height = static_cast<int>(lines.size()) + 6;
  Color(15, 7);
  Box(top, left, height, width);
  Color(1, 7);
  PrintAt(top + 1, left + 2, ToCp437(title) + " " + ShownCode(code));
  Color(0, 7);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    PrintAt(top + 3 + static_cast<int>(i), left + 2, Fit(lines[i], width - 4));
  }
  Color(16, 15);
  PrintAt(top + height - 2, left + 2, " Oprima una tecla para regresar... ");
  Color(7, 0);
  InputKeys(1);
}

// "CONFFF.VKM": code 1-7, description 8-199 (three lines of 64), group 200, unit 201-204.
void RunRecipeViewer(std::string_view title) {
  const std::array<char, 248> record = ReadFirstRecord<248>(58, "CONFFF.VKM");
  ShowItem(title, FieldText(record, 1, 7),
           {FieldText(record, 8, 64), FieldText(record, 72, 64), FieldText(record, 136, 64),
            "Unidad: " + FieldText(record, 201, 4) + "   Grupo: " + FieldText(record, 200, 1)});
}

// "SPBFFF.VKM": code 1-7, description 8-44 with the group letter at 45, unit 46-49.
void RunSuperBasicViewer(std::string_view title) {
  const std::array<char, 93> record = ReadFirstRecord<93>(57, "SPBFFF.VKM");
  ShowItem(title, FieldText(record, 1, 7),
           {FieldText(record, 8, 37),
            "Unidad: " + FieldText(record, 46, 4) + "   Grupo: " + FieldText(record, 45, 1)});
}

// ---------------------------------------------------------------------------------------------
// Notices

void RunNotice(const Self& self, std::string_view text) {
  const std::string line =
      " " + ToCp437(text) + " (" + self.dosPath + "): programa externo. Oprima una tecla...";
  Color(16, 15);
  PrintAt(24, 1, Fit(line, ScreenColumns));
  Color(7, 0);
  InputKeys(1);
}

void RunSiblingSystem(const Self& self, std::string_view text) {
  Color(15, 7);
  Cls();
  Box(9, 11, 8, 60);
  Color(1, 7);
  PrintAt(11, 14, ToCp437(text) + " (" + self.dosPath + ")");
  Color(0, 7);
  PrintAt(12, 14, "No está instalado en esta máquina."_cp);
  PrintAt(14, 14, "Oprima una tecla para regresar al menú de sistemas."_cp);
  Color(7, 0);
  InputKeys(1);
  ReplaceStart("ZAFRU4");
}

void Run(const Self& self, const StandIn& standIn) {
  switch (standIn.kind) {
    case Kind::ConceptPicks:
    case Kind::IngredientPicks:
    case Kind::BasicPicks:
    case Kind::SuperBasicPicks: return RunPickList(standIn.kind, standIn.text);
    case Kind::PluPicks: return RunPluPickList(standIn.text);
    case Kind::PluConversion: return ConvertPosFile();
    case Kind::RecipeViewer: return RunRecipeViewer(standIn.text);
    case Kind::SuperBasicViewer: return RunSuperBasicViewer(standIn.text);
    case Kind::CostingEntry: return ReplaceStart("\\TLQVKM4\\MENVKM4");
    case Kind::SiblingSystem: return RunSiblingSystem(self, standIn.text);
    case Kind::Notice: return RunNotice(self, standIn.text);
    case Kind::Silent:
    case Kind::Archiver: return;
  }
}

}  // namespace
}  // namespace vkm

int main(int argc, char** argv) {
  using namespace vkm;
  const Self self = WhoAmI(argc > 0 ? argv[0] : "");
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  NoteStart(self, arguments);
  const StandIn* standIn = Find(self);
  // The programs that the system starts by itself show nothing, not even a console.
  if (standIn == nullptr || standIn->kind == Kind::Silent) return ExitNormal;
  if (standIn->kind == Kind::Archiver) return RunArchiver(arguments);
  if (standIn->kind == Kind::PluConversion) {
    ConvertPosFile();
    return ExitNormal;
  }
  return RunProgram([&] { Run(self, *standIn); });
}
