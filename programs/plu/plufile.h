// The point-of-sale PLU text file "ASC-B" and the PLU codes. The point of sale keeps its PLUs in
// "POS-B"; the batch file "PLUVKM.BAT" turns it into "ASC-B", one PLU a line, 28 comma-separated
// items. This system only ever reads "ASC-B".
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace vkm {

// File numbers of the PLU side (the data files use 1 to 7, the work files 22, 23 and 26, the
// request files 55, 57 and 58).
namespace fileno {
inline constexpr int PluLinks = 8;        // the PLU link file
inline constexpr int PluIndex = 9;        // the PLU index
inline constexpr int PosPluText = 10;     // "ASC-B"
inline constexpr int LinkModified = 11;   // "STAMOD.VKM"
}  // namespace fileno

inline constexpr std::string_view PosPluFileName = "ASC-B";
inline constexpr int PosPluItemCount = 28;

// One line of "ASC-B". Items 2, 3 and 4 begin with a character that is not part of their value.
struct PosPluLine {
  std::array<std::string, PosPluItemCount> items;
  long lineNumber = 0;  // line of the file it was read from

  // Item n (1 to 28) as read.
  const std::string& item(int n) const { return items[static_cast<std::size_t>(n - 1)]; }

  // The PLU text: characters 2-6 of item 2, as they stand (a category PLU is shorter than 5).
  std::string pluText() const;
  std::string longName() const;   // characters 2-25 of item 3, blank-padded to 24
  std::string shortName() const;  // characters 2-9 of item 4, blank-padded to 8
  std::string category() const;   // CAT, item 5, characters 1-2
  std::string department() const; // DEPT, item 6, characters 1-4
  std::string classCode() const;  // CLA, item 7, character 1
  std::string reference() const;  // REF, item 8, characters 1-4
  std::string vatCode() const;    // IVA, item 9, character 1
  std::string special() const;    // ESP, item 10, character 1
  // MOD, RET, IGN, IND, TIP, RES: k = 1 to 6, items 19 to 24, characters 1-2.
  std::string flag(int k) const;
  // PRECIO 1 to 4 (items 25 to 28): the six characters hold hundredths.
  double price(int k) const;
  // The long name, or the short name and 16 blanks when the long name is blank.
  std::string displayName() const;
};

// The derived values of a PLU text.
double PluValue(std::string_view plu);
// 5 above 9999, 4 above 999, 3 above 99, 2 above 9, else 1.
int PluLevel(std::string_view plu);
// The value's digits (no sign, no leading zeros) extended on the right with "0" to 5 digits:
// "12" and "00012" give 12000, "12345" gives 12345, "0" and blanks give 0.
long PluRangeValue(std::string_view text);
// A modifier: the second or the third character is "0".
bool IsModifierPlu(std::string_view plu);
// The long name; when it is 24 blanks, the short name followed by 16 blanks.
std::string PluDisplayName(std::string_view longName, std::string_view shortName);

// The level names of the catalogues' count line.
inline constexpr std::array<std::string_view, 4> PluLevelNames = {"SUPERCATEGORIAS", "CATEGORIAS",
                                                                  "SUBCATEGORIAS", "PLUS"};

// A line that cannot be a PLU: a damaged line of the other system is skipped, never read into
// the items of the next PLU.
struct PosPluProblem {
  long line = 0;
  std::string reason;  // short, for the notice of the damaged lines
};

// A pass over "ASC-B". Every line is checked on its own: it must hold exactly 28 items and a PLU of
// at most five characters. Every other item is taken as its characters are cut (a longer one gives
// its first characters, a shorter one what it holds). Blank lines are passed over. Damaged lines
// are counted and skipped.
class PosPluReader {
 public:
  // Opens "ASC-B" under file number PosPluText. A missing file is failure 53: the standard handler
  // ends the program; with the missing-file variant the program goes on and Open answers false.
  bool Open();
  // The next good PLU line; false at the end of the file.
  bool Next(PosPluLine& line);
  void Close();

  long damagedLines() const { return damaged_; }
  const PosPluProblem& firstProblem() const { return first_; }

 private:
  long lineNumber_ = 0;
  long damaged_ = 0;
  PosPluProblem first_;
};

// Checks one line of text (no line end); answers the reason when it is damaged, else fills `line`.
// An empty reason means good.
std::string ParsePosPluLine(std::string_view text, PosPluLine& line);

// The notice of the damaged lines of a pass (empty when there were none):
// " ASC-B: 2 lineas dañadas no se leyeron (linea 14: 27 datos en vez de 28)." (CP437).
std::string DamagedPluLinesText(const PosPluReader& reader);
// Shows that text with a beep on row 25, under the message line, where the prompts and key lines
// leave it until the screen under it comes back. No key is awaited and nothing waits: the keys
// typed next go where they would go without it. Nothing when the pass found no damaged line.
void ShowDamagedPluLines(const PosPluReader& reader);

// Every good line of "ASC-B" in turn to `take`, the lines read counted with "#####" at row 24
// column 70 (colour 15,7, the cursor then at row 23 column 2); the damaged lines are told at the
// end. A missing file gives no line.
void ReadPluLines(const std::function<void(const PosPluLine&)>& take);

// Set to 1 by the missing-file variant of the error handler when a file is not found.
extern int PluFileMissingFlag;
// The run-time error handler of the PLU catalogues and the look-up window: failure 53 sets
// PluFileMissingFlag and the program goes on with the next statement.
void InstallPluErrorHandler();

// Clears PluFileMissingFlag, opens "ASC-B" and closes it again; the flag then tells whether the
// file was there (with the missing-file variant of the handler installed).
void CheckPluFileExists();
// The box "No existe el archivo" / "de PLUs   POS-B." and a key; the screen comes back after it.
void MsgPluFileMissing();
// Runs "PLUVKM.BAT" as a child and waits; no result is read.
void StartPluConversion();

}  // namespace vkm
