#include "reportrun.h"

#include "platform/console.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "report.h"
#include "screen/screen.h"

namespace vkm {

void RunIndexReport(const IndexReport& report, long count) {
  PrintedReport printed(Selection.printing(), report.pageHeader);
  SetProgressOrigin();

  // A request that named no acceptable file leaves the run without a spreadsheet file.
  CsvExport csv;
  if (!Selection.exportFile.empty()) csv.Create(Selection.exportFile);
  if (report.titleRows) report.titleRows(csv);

  const WorkFileInfo* info = FindWorkFile(report.workFileCode);
  WorkIndexRecord record(info ? info->recordLength : 0);
  CostPass pass;
  long counted = 0;
  for (long k = 1; k <= count; ++k) {
    GetRecord(fileno::IndexWork, k, record.bytes());
    ShowProgressPercent(static_cast<double>(k) * 100 / static_cast<double>(count));
    if (report.line(record, printed, csv)) ++counted;
  }

  if (counted > 0) {
    if (report.totals) report.totals(counted, printed, csv);
    printed.FillLastPage();
  }

  csv.Close();
  // The printout's last piece goes out while the progress box is up: printer trouble is seen,
  // and retried, where the printing stands, and the list comes back only after it.
  EndPrintJob();
  Beep();
  RestoreScreenArea2();
}

void PrintStandardPageHeader(PrintedReport& report, const PageHeaderTitle& title,
                             std::initializer_list<PrintItem> sixthLine,
                             std::initializer_list<std::string_view> box) {
  if (!report.printing()) return;
  const std::string company = Params.companyName();
  const int c = CenterColumn(company, title.width);
  ReportLPrint({PrintMode(8), " "});
  ReportLPrint({std::string(static_cast<size_t>(title.width), '\xcd'), PrintMode(0), " "});
  ReportLPrint({Tab{2}, "FECHA: " + ReportDate.text(), Tab{title.pageColumn},
                Using("HOJA: ###", report.page())});
  ReportLPrint({PrintMode(40), Tab{title.titleColumn}, title.title});
  ReportLPrint({PrintMode(0), Tab{c}, company});
  std::string sixth = ReportLineText(sixthLine);
  sixth += PrintMode(4);
  sixth += ' ';
  LPrint({std::string_view(sixth)});
  for (std::string_view line : box) LPrint({line});
}

}  // namespace vkm
