// The report run every list starts with F1 (inside the print-run start: the screen saved in area 2
// and the progress box shown): the spreadsheet file created anew and its title rows, every record
// of the sorted index in turn with its progress, the totals when something was reported, the
// blank lines that fill the last page, and the end (file closed, the printout sent while the
// progress box is still up, a beep, the list's screen back).
// A program gives its page header, title rows, line and totals.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

#include "csvexport.h"
#include "data/data.h"
#include "printout.h"

namespace vkm {

struct IndexReport {
  std::string_view workFileCode;  // the index work file (number 22) the run reads
  // The header of a new page (output mode "2" only).
  std::function<void(PrintedReport&)> pageHeader;
  // The title rows at the top of the spreadsheet file.
  std::function<void(CsvExport&)> titleRows;
  // One index record: its lines and rows. Answers true when the record counts in the total.
  std::function<bool(const WorkIndexRecord&, PrintedReport&, CsvExport&)> line;
  // The totals, after the last record, when at least one record counted.
  std::function<void(long counted, PrintedReport&, CsvExport&)> totals;
};

// Runs the report over the `count` records of the sorted index. One CostPass lives for the run,
// so a preparation met again and again is costed once.
void RunIndexReport(const IndexReport& report, long count);

// The layout of the page header's first five lines.
struct PageHeaderTitle {
  std::string_view title = "CONCEPTOS";  // in double width (mode 40)
  int titleColumn = 17;
  int width = 76;        // the rule of "═" and the width the company name is centred in
  int pageColumn = 68;   // "HOJA: ###"
};

// The page header of the reports (output mode "2" only): the rule, the date and page number, the
// title, the company name centred, then the program's sixth line (ended with the condensed mode
// and a blank) and its column box.
void PrintStandardPageHeader(PrintedReport& report, const PageHeaderTitle& title,
                             std::initializer_list<PrintItem> sixthLine,
                             std::initializer_list<std::string_view> box);

}  // namespace vkm
