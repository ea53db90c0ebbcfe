// The spreadsheet file of every report: one row per line ended by CR LF, items separated by
// commas, texts between double quotes (trailing blanks kept), numbers in plain decimal.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace vkm {

namespace csv {
struct Text {
  std::string_view value;
};
struct Single {
  float value;
};
struct Double {
  double value;
};
struct Whole {
  long value;
};
}  // namespace csv

using CsvItem = std::variant<csv::Text, csv::Single, csv::Double, csv::Whole>;

// One item of the file as it is written: a text quoted, with a double quote inside it doubled so
// that it cannot end the item early; a number in plain decimal at every magnitude (never an
// exponent form, which a spreadsheet reads as text), without a leading blank, with no leading
// zero (.5), up to 7 significant digits for a single and 16 for a double.
std::string CsvItemText(const CsvItem& item);

// The row of items joined by commas, without the line end.
std::string CsvRowText(std::initializer_list<CsvItem> items);
std::string CsvRowText(std::span<const CsvItem> items);

// The spreadsheet file of one report run, written under file number 26.
class CsvExport {
 public:
  static constexpr int FileNumber = 26;

  // Creates the file anew: opened for output, closed, deleted and opened for output again.
  void Create(std::string_view fileName);
  // Writes one row; before Create (no file was named) the row goes nowhere.
  void Row(std::initializer_list<CsvItem> items);
  // A row whose number of items is known only when it is written.
  void Row(std::span<const CsvItem> items);
  void Close();

 private:
  bool open_ = false;
};

// Shorthands for the rows of the reports: an empty item is an empty quoted text.
inline CsvItem Empty() { return csv::Text{""}; }
inline CsvItem Txt(std::string_view text) { return csv::Text{text}; }
inline CsvItem Sng(float value) { return csv::Single{value}; }
inline CsvItem Dbl(double value) { return csv::Double{value}; }
inline CsvItem Int(long value) { return csv::Whole{value}; }

// The first rows of a report's spreadsheet file: `title` in the third cell and the report date
// after `datePadding` more empty cells; the company in the second cell; "SISTEMA DE COSTOS"
// followed by `systemRowTail`; then the column headings.
void WriteReportTitleRows(CsvExport& csv, std::string_view title, int datePadding,
                          std::span<const CsvItem> systemRowTail,
                          std::initializer_list<std::string_view> headings);

}  // namespace vkm
