// Work index files: one fixed-length record per listed item (sort key first, then the code and
// the program's values, and a trailing int16 that is always 1), sorted in place by the sort kit.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "data/record.h"

namespace vkm {

// A key of the sort control text, with its numbers written as the programs write them ("01").
struct SortKeyText {
  std::string_view start;
  std::string_view length;
  char order = 'A';  // A = ascending
  char type = 'A';   // A = a to z taken as A to Z, H = bytes as they are
};

// One work file of the table: code, record length, sort keys (none: not sorted).
struct WorkFileInfo {
  std::string_view code;
  int recordLength;
  std::span<const SortKeyText> keys;
  int trailerPosition() const { return recordLength - 1; }
};

// The work files of the system ("050", "072", "073", "074", "084" to "093", "105").
std::span<const WorkFileInfo> WorkFiles();
// The entry of a code, or nullptr.
const WorkFileInfo* FindWorkFile(std::string_view code);

namespace workfile {
inline constexpr std::string_view MenuOptions = "050";
inline constexpr std::string_view IngredientList = "072";
inline constexpr std::string_view SuperBasicList = "073";
inline constexpr std::string_view BreakdownLines = "074";
inline constexpr std::string_view Analytic = "084";
inline constexpr std::string_view Margins = "085";
inline constexpr std::string_view IdealPrices = "086";
inline constexpr std::string_view DirectCosts = "087";
inline constexpr std::string_view ByComponent = "088";
inline constexpr std::string_view PricesByType = "089";
inline constexpr std::string_view PluList = "090";
inline constexpr std::string_view PluRecipes = "091";
inline constexpr std::string_view PriceSimulation = "092";
inline constexpr std::string_view RecipesToVerify = "093";
inline constexpr std::string_view PluLookupList = "105";
}  // namespace workfile

// A work-index record of a given length; the trailing int16 (at length - 1) is set to 1.
class WorkIndexRecord : public DynamicRecord {
 public:
  explicit WorkIndexRecord(int length) : DynamicRecord(length) { Clear(); }
  // Blanks the record and sets the trailing 1.
  void Clear() {
    Fill(' ');
    SetTrailer();
  }
  void SetTrailer() { SetInt16(length() - 1, 1); }
  int16_t trailer() const { return Int16(length() - 1); }
};

// The sort kit's control text:
// "2\1\0\0\" + input + "\" + output + "\0\" + n + "\N\N\0\" + keys + "0\Y\D\" + (n - 1) + "\2\I\E\0\0"
// with every key as start + "\" + length + "\" + order + "\" + type + "\".
std::string SortSpec(std::string_view inputFile, std::string_view outputFile, int recordLength,
                     std::span<const SortKeyText> keys);
// The control text of a work file of the table, sorted in place under its "C:" name.
std::string WorkFileSortSpec(const WorkFileInfo& file);

// The sort failure message; the program ends after it.
inline constexpr std::string_view SortFailureText =
    "*** ERROR AL ORDENAR ARCHIVO INDICE ...VERFIFIQUE QUE HAYA ESPACIO SUFICIENTE";

// Empties a work file: opens it (creating it), closes it, deletes it and opens it again under
// fileNumber with its table record length (a file still open under fileNumber is closed first).
void OpenEmptyWorkFile(std::string_view code, int fileNumber);
// Opens a work file of the table under fileNumber with its record length (created when missing).
void OpenWorkFile(std::string_view code, int fileNumber);

// Closes the work file (fileNumber), sorts it in place and opens it again; returns the record
// count. A failure shows an empty line and then the failure text with the kit's status on the
// screen, closes all files and ends the program. failureText: the program's own wording.
long SortWorkFile(std::string_view code, int fileNumber,
                  std::string_view failureText = SortFailureText);

// The concept lists' forms: the index work file (number 22), by default the analytic one ("084").
void OpenIndexWorkFile(std::string_view code = workfile::Analytic);
long SortIndexWorkFile(std::string_view code = workfile::Analytic);

}  // namespace vkm
