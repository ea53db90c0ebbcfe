// The printed side of a report run: print-mode commands, numeric pictures with their literal
// texts, and the page logic (line counter, page breaks with a form feed and the page header, the
// blank lines that fill the last page). In output mode "1" nothing reaches the printer, but the
// lines are still counted, so the spreadsheet side runs the same steps.
#pragma once

#include "platform/numtext.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/printer.h"

namespace vkm {

// ESC "!" and the mode byte: 0 normal, 4 condensed, 8, 20, 40, 84 as the reports use them.
std::string PrintMode(int mode);

// PRINT USING with a picture that may carry literal text around its number field, as
// "HOJA: ###", "###.##%" or "I.V.A. ###.## %           :".
std::string Using(std::string_view picture, UsingValue value);

// The picture of a printed component quantity: the first that fits, from 8 whole digits down
// to 3 whole digits and 4 decimals.
std::string_view QuantityPicture(float quantity);
// The same picture prepared, for a line printed for every component.
const UsingPicture& PreparedQuantityPicture(float quantity);

// A code TGGNNNN shown as T-GG-NNNN.
std::string DashedCode(std::string_view code);

// The bytes of one report line. TAB n pads with blanks so that the next byte goes to position n,
// counting every byte already sent on the line (print-mode bytes included); a line already at or
// past n goes on at once, so a value too wide for its column never breaks the line. Every report
// statement starts a line of its own, so positions count from the start of the statement.
std::string ReportLineText(std::initializer_list<PrintItem> items);
// One LPRINT statement of a report, its TABs placed as above.
void ReportLPrint(std::initializer_list<PrintItem> items);

// A report line built item by item, for lines whose columns are printed only when they hold a
// value; TABs as in ReportLineText.
class ReportLine {
 public:
  ReportLine& operator<<(std::string_view text);
  ReportLine& operator<<(Tab tab);
  ReportLine& operator<<(std::initializer_list<PrintItem> items);
  // A number with its picture, as Using writes it.
  ReportLine& Number(std::string_view picture, UsingValue value);
  ReportLine& Number(const UsingPicture& picture, UsingValue value);
  void Clear() { line_.clear(); }
  const std::string& text() const { return line_; }

 private:
  std::string line_;
};

class PrintedReport {
 public:
  // `printing`: output mode "2". `pageHeader` prints the header of a new page (mode "2" only).
  PrintedReport(bool printing, std::function<void(PrintedReport&)> pageHeader);

  bool printing() const { return printing_; }
  int page() const { return page_; }
  int pagesPrinted() const { return pagesPrinted_; }
  int& lineCounter() { return lineCounter_; }

  // Counts one line before it is printed; when the counter has reached `limit` the page is
  // broken (a form feed in mode "2") and a new page starts with its header. The first call of a
  // run starts the first page, without a form feed. The analytic report counts its component
  // and total lines against 50 and its concept headings against 51.
  void CountLine(int limit);
  void CountLineAndPageBreak() { CountLine(50); }
  void AdvanceReportLine() { CountLine(51); }

  // One LPRINT statement (ReportLPrint), sent only in mode "2".
  void Line(std::initializer_list<PrintItem> items);
  void Line(const ReportLine& line);
  // An empty line to build a statement in (its memory kept from line to line: a printed report
  // has millions of them).
  ReportLine& NewLine() {
    line_.Clear();
    return line_;
  }

  // Blank lines to the end of the last page: up to line 57 when one page was printed, else 56.
  void FillLastPage();

 private:
  void StartPage();

  bool printing_;
  std::function<void(PrintedReport&)> pageHeader_;
  int lineCounter_ = 51;
  int page_ = 0;
  int pagesPrinted_ = 0;
  bool firstPageStarted_ = false;
  ReportLine line_;
};

}  // namespace vkm
