#include "MenuKeysListing.h"

#include <algorithm>
#include <string>

#include "data/params.h"
#include "data/record.h"
#include "framework/printout.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "screen/frame.h"
#include "screen/messages.h"
#include "screen/printrun.h"

namespace vkm {

namespace {

constexpr int OptionLinesPerPage = 50;

// A record of the look-up's sorted index.
class MenuOptionIndexRecord : public FixedRecord<46> {
 public:
  std::string_view description() const { return Text(1, 30); }
  std::string_view menuCode() const { return Text(31, 7); }
  std::string_view accessCode() const { return Text(38, 5); }
  int16_t optionNumber() const { return Int16(43); }
};

// A record of "PSWACE.VKM": the program name of the option with the same record number.
class AccessProgramRecord : public FixedRecord<6> {
 public:
  // A record the maintenance program never wrote (beyond the end of the file) prints blank.
  std::string programName() const {
    std::string name(Text(1, 6));
    std::replace(name.begin(), name.end(), '\0', ' ');
    return name;
  }
};

// The nine header lines of a page.
void PrintMenuKeysHeader(PrintedReport& report) {
  const std::string company = Params.companyName();
  const std::string date = std::string(Params.dateDay()) + "-" + std::string(Params.dateMonth()) +
                           "-" + std::string(Params.dateYear());
  ReportLPrint({PrintMode(8), " "});
  ReportLPrint({std::string(59, '\xcd'), PrintMode(0), " "});
  ReportLPrint({Tab{2}, "FECHA: " + date, Tab{51}, Using("HOJA: ###", report.page())});
  ReportLPrint({PrintMode(40), Tab{16}, "MENUS"});
  ReportLPrint({PrintMode(0), Tab{CenterColumn(company, 59)}, company});
  ReportLPrint({Tab{2}, "CLAVES DE MENUS", PrintMode(0), " "});
  ReportLPrint({"╒════╤═══════════════════════════════╤═══════╤═════╤══════╕"_cp});
  ReportLPrint({"│ NUM│     D E S C R I P C I O N     │ MENU  │CLAVE│PROGRM│"_cp});
  ReportLPrint({"└────┴───────────────────────────────┴───────┴─────┴──────┘"_cp});
}

// Counts an option line: the first one starts page 1, the 51st of a page starts the next page
// after a form feed.
void AdvanceMenuKeysLine(PrintedReport& report) { report.CountLine(OptionLinesPerPage); }

void PrintOptions(long count, int indexFile, int programFile) {
  SetProgressOrigin();
  PrintedReport report(true, PrintMenuKeysHeader);
  long total = 0;
  for (long i = 1; i <= count; ++i) {
    MenuOptionIndexRecord option;
    GetRecord(indexFile, i, option.raw);
    AccessProgramRecord program;
    if (option.optionNumber() >= 1) GetRecord(programFile, option.optionNumber(), program.raw);
    if (CheckPrintStop() == 1) break;
    ShowProgressPercent(static_cast<double>(i) * 100 / static_cast<double>(count));
    AdvanceMenuKeysLine(report);
    const std::string number = Using("####", option.optionNumber());
    const std::string name = program.programName();
    // As on every printed line, the three bytes of the print-mode command take positions 1-3:
    // TAB 3 is already passed, so the number fills positions 4-7 and the description follows it
    // at once at 8.
    ReportLPrint({PrintMode(0), Tab{3}, number, Tab{8}, option.description(), Tab{40}, option.menuCode(),
                  Tab{48}, option.accessCode(), Tab{54}, name});
    ++total;
  }
  if (total == 0) return;
  report.lineCounter() += 2;
  LPrint({});
  const std::string totalLine = Using("TOTAL: ####", total);
  LPrint({std::string_view(totalLine)});
  report.FillLastPage();
  // The listing is all out before it is said to be done.
  EndPrintJob();
  MsgPrintDone();
  ClearProgressBox();
}

}  // namespace

void PrintMenuKeysReport(long count, int indexFile, int programFile) {
  // The screen is not saved for the printout: the look-up puts its caller's screen back when it
  // ends.
  StatusPrinting();
  ShowPrintProgressBox();
  PrintOptions(count, indexFile, programFile);
}

}  // namespace vkm
