#include "analytic.h"

#include "platform/console.h"
#include "platform/files.h"
#include "recipeview.h"
#include "screen/screen.h"

namespace vkm {

namespace {

// The picture of the amounts of the subtotal and total lines.
const UsingPicture M("#,###,###,###.####");
// The pictures of a component line's unit cost, waste and amount.
const UsingPicture UnitCostPicture("###,###.####");
const UsingPicture WastePicture("##.##%");
const UsingPicture LineAmountPicture("#,###,###.####");

// The printing twin of the roll-up: every counted line and every step of the roll-up, printed
// and written where the breakdown shows it.
class BreakdownPrinter : public CostObserver {
 public:
  BreakdownPrinter(PrintedReport& report, CsvExport& csv) : report_(report), csv_(csv) {}

  void Line(const ComponentLine& line) override {
    const std::string code = DashedCode(line.code);
    const std::string_view description =
        line.description.substr(0, line.kind == ComponentKind::Ingredient ? 43 : 37);
    // The shown waste is rounded and capped; the line amount was taken with the stored value.
    float waste = 0;
    if (line.list == 1) {
      waste = static_cast<float>(Round4(line.waste));
      if (waste > 99.99f) waste = 99.99f;
    }
    if (report_.printing()) {
      report_.CountLineAndPageBreak();
      ReportLine& printed = report_.NewLine();
      printed << PrintMode(4) << Tab{13} << code << Tab{23} << description << Tab{69};
      printed.Number(PreparedQuantityPicture(line.quantity), line.quantity) << Tab{78} << line.unit << Tab{83};
      printed.Number(UnitCostPicture, line.unitCost);
      if (line.list == 1) (printed << Tab{96}).Number(WastePicture, waste);
      printed << Tab{102};
      printed.Number(LineAmountPicture, line.amount);
      report_.Line(printed);
    }
    csv_.Row({Empty(), Txt(code), Txt(description), Empty(), Sng(line.quantity), Txt(line.unit),
              Dbl(line.unitCost), Sng(waste), Dbl(line.amount), Empty()});
  }

  void Step(const CostStep& step) override {
    switch (step.kind) {
      case CostStepKind::RawMaterialSubtotal:
        Subtotal("Subtotal de Materia Prima :", "Subtotal de Materia Prima :", step.amount);
        break;
      case CostStepKind::Vat:
        if (report_.printing()) {
          ++report_.lineCounter();
          PercentageLine("I.V.A. ###.## %           :", step);
        }
        csv_.Row({Empty(), Empty(), Empty(), Empty(), Empty(), Txt("I.V.A "), Sng(step.percent),
                  Txt("%"), Empty(), Dbl(step.amount)});
        break;
      case CostStepKind::RawMaterialTotal:
        Total("   >>> TOTAL MATERIA PRIMA:", step.amount);
        break;
      case CostStepKind::LabourSubtotal:
        Subtotal("Subtotal de Mano de Obra  :", "Subtotal de Mano de Obra    :", step.amount);
        break;
      case CostStepKind::Supervision:
        Percentage("###.## % Mando Intermedio :", " % Mando Intermedio :", step);
        break;
      case CostStepKind::ToolUse:
        Percentage("###.## % Uso Herramienta  :", " % Uso Herramienta  :", step);
        break;
      case CostStepKind::LabourOnMaterial:
        Percentage("###.## % Mano de Obra     :", " % mano de Obra     :", step);
        break;
      case CostStepKind::LabourTotal:
        Total("   >>> TOTAL MANO DE OBRA :", step.amount);
        break;
      case CostStepKind::EquipmentTotal: {
        constexpr std::string_view label = "   >>> TOTAL EQUIPO       :";
        if (report_.printing()) {
          ++report_.lineCounter();
          AmountLine({PrintMode(20), " ", Tab{85}, label}, 114, step.amount, PrintMode(4));
        }
        LabelRow(label, step.amount);
        break;
      }
      case CostStepKind::DirectCost:
        if (report_.printing()) {
          report_.CountLineAndPageBreak();
          report_.Line({PrintMode(20)});
          ++report_.lineCounter();
          AmountLine({Tab{84}, "   +++ COSTO DIRECTO      :"}, 113, step.amount, PrintMode(4));
        }
        LabelRow("   +++ COSTO DIRECTO     :", step.amount);
        break;
      case CostStepKind::Indirect:
        Percentage("      ###.## % Indirectos :", " % Indirectos :", step);
        break;
      case CostStepKind::UnitCost: {
        constexpr std::string_view label = "   *** COSTO UNITARIO     :";
        if (report_.printing()) {
          ++report_.lineCounter();
          report_.Line({PrintMode(20)});
          ++report_.lineCounter();
          AmountLine({Tab{84}, label}, 113, step.amount);
          report_.CountLineAndPageBreak();
          report_.Line({PrintMode(4)});
        }
        LabelRow(label, step.amount);
        break;
      }
    }
  }

 private:
  // A printed line that ends in an amount: `head`, the amount at `column` in the amounts'
  // picture, then `tail`.
  void AmountLine(std::initializer_list<PrintItem> head, int column, double amount,
                  std::string_view tail = {}) {
    ReportLine& printed = report_.NewLine();
    printed << head << Tab{column};
    printed.Number(M, amount) << tail;
    report_.Line(printed);
  }

  // A printed percentage step: the percentage in its picture at column 84, the amount at 113.
  void PercentageLine(std::string_view picture, const CostStep& step) {
    ReportLine& printed = report_.NewLine();
    printed << Tab{84};
    printed.Number(picture, step.percent) << Tab{113};
    printed.Number(M, step.amount);
    report_.Line(printed);
  }

  void LabelRow(std::string_view label, double amount) {
    csv_.Row({Empty(), Empty(), Empty(), Empty(), Empty(), Txt(label), Empty(), Empty(), Empty(),
              Dbl(amount)});
  }

  void Subtotal(std::string_view printed, std::string_view exported, double amount) {
    if (report_.printing()) {
      ++report_.lineCounter();
      AmountLine({Tab{84}, printed}, 113, amount);
    }
    LabelRow(exported, amount);
  }

  void Percentage(std::string_view picture, std::string_view exported, const CostStep& step) {
    if (report_.printing()) {
      ++report_.lineCounter();
      PercentageLine(picture, step);
    }
    csv_.Row({Empty(), Empty(), Empty(), Empty(), Empty(), Sng(step.percent), Txt(exported),
              Empty(), Empty(), Dbl(step.amount)});
  }

  // A total line in its own print mode, counted, then the line that returns to condensed.
  void Total(std::string_view label, double amount) {
    if (report_.printing()) {
      ++report_.lineCounter();
      AmountLine({PrintMode(20), " ", Tab{85}, label}, 114, amount);
      report_.CountLineAndPageBreak();
      report_.Line({PrintMode(4)});
    }
    LabelRow(label, amount);
  }

  PrintedReport& report_;
  CsvExport& csv_;
};

}  // namespace

bool FillAnalyticIndexRecord(long, const ConceptRecord& item, const ConceptCost& cost,
                             WorkIndexRecord& record) {
  record.SetText(1, 192, item.description());
  record.SetText(193, 7, item.code());
  record.SetText(200, 4, item.unit());
  record.SetInt16(204, static_cast<int16_t>(cost.componentCount));
  record.SetDouble(206, cost.directCost);
  record.SetByte(214, static_cast<unsigned char>(item.groupLetter()));
  record.SetTrailer();
  return true;
}

void FormatListRow(int row, const WorkIndexRecord& record) {
  PrintAt(row, 3, std::string(record.Text(193, 7)) + " ");
  PrintAt(row, 11, std::string(record.Text(1, 37)) + "  ");
  PrintAt(row, 50, std::string(record.Text(200, 4)) + "  ");
  PrintAt(row, 56, std::string(record.Text(214, 1)) + "   ");
  PrintAt(row, 60, Using("##", record.Int16(204)) + "  ");
  PrintAt(row, 64, Using("##,###,###.####", record.Double(206)));
}

ConceptCost PrintConceptCostBreakdown(PrintedReport& report, CsvExport& csv) {
  BreakdownPrinter printer(report, csv);
  return RollUpConceptCost(ConceptBuffer, &printer);
}

void PrintAnalyticPageHeader(PrintedReport& report) {
  PrintStandardPageHeader(
      report, {},
      {Tab{2}, "SISTEMA DE COSTOS", Tab{25}, "GPO: " + Selection.groupFilter, Tab{68}, "ANALITICO"},
      {"╒═════════╤═════════╤═══════════════════════════════════════════╤═╤════════╤════╤════════════╤══════╤═════════════╤═══════════════╕"_cp,
       "│ CONCEPTO│  INSUMO │            D E S C R I P C I O N          │G│ VOLUMEN│UNID│    COSTO   │%DESP │    TOTAL    │ COSTO DIRECTO │"_cp,
       "└─────────┴─────────┴───────────────────────────────────────────┴─┴────────┴────┴────────────┴──────┴─────────────┴───────────────┘"_cp});
}

namespace {

void WriteAnalyticTitleRows(CsvExport& csv) {
  csv.Row({Empty(), Empty(), Txt("CONCEPTOS ANALITICO"), Empty(), Empty(), Empty(), Empty(),
           Empty(), Empty(), Txt(ReportDate.text())});
  const std::string company = Params.companyName();
  csv.Row({Empty(), Txt(company)});
  csv.Row({Txt("SISTEMA DE COSTOS"), Empty(), Empty(), Txt(" GPO:"), Txt(Selection.groupFilter),
           Empty(), Empty(), Empty(), Empty(), Txt("ANALITICO")});
  csv.Row({Txt("CONCEPTO"), Txt("INSUMO"), Txt("DESCRIPCION"), Txt("G"), Txt("VOLUMEN"),
           Txt("UNID"), Txt("COSTO"), Txt("%DESP"), Txt("TOTAL"), Txt("COSTO DIRECTO")});
}

// The heading lines of one concept and its breakdown; a concept whose stored code is not valid
// keeps its heading but is not broken down nor counted.
bool PrintAnalyticConcept(const WorkIndexRecord& record, PrintedReport& report, CsvExport& csv) {
  const int components = record.Int16(204);
  // A concept that would not fit starts on a new page.
  if (components + report.lineCounter() > 50) report.lineCounter() = 51;
  report.AdvanceReportLine();
  const std::string code = DashedCode(record.Text(193, 7));
  const std::string_view description = record.Text(1, 192);
  const std::string_view group = record.Text(214, 1);
  const std::string_view unit = record.Text(200, 4);
  if (report.printing()) {
    report.Line({PrintMode(84), " ", code, Tab{14}, description.substr(0, 43), Tab{68}, group,
                 Tab{73}, Using("#####", components), Tab{79}, unit, PrintMode(4)});
    if (description[64] != ' ') {
      report.AdvanceReportLine();
      report.Line({PrintMode(84), Tab{13}, description.substr(64, 43)});
    }
    if (description[128] != ' ') {
      report.AdvanceReportLine();
      report.Line({PrintMode(84), Tab{13}, description.substr(128, 43)});
    }
  }
  csv.Row({Empty()});
  csv.Row({Txt(code), Txt(description.substr(0, 64)), Empty(), Txt(group), Int(components),
           Txt(unit), Empty(), Empty(), Empty(), Empty()});
  if (description[64] != ' ') csv.Row({Empty(), Txt(description.substr(64, 64))});
  if (description[128] != ' ') csv.Row({Empty(), Txt(description.substr(128, 64))});

  const std::string conceptCode(record.Text(193, 7));
  if (!ValidateConceptCode(conceptCode)) return false;
  ReadConceptByCode(conceptCode);
  PrintConceptCostBreakdown(report, csv);
  return true;
}

void PrintAnalyticTotals(long brokenDown, PrintedReport& report, CsvExport& csv) {
  report.Line({Using("    TOTAL:  #### ", static_cast<double>(brokenDown)), "CONCEPTOS"});
  ++report.lineCounter();
  csv.Row({Empty()});
  csv.Row({Txt(" TOTAL:"), Int(brokenDown), Txt("Conceptos")});
}

}  // namespace

void RunAnalyticReport(long count) {
  RunIndexReport({workfile::Analytic, PrintAnalyticPageHeader, WriteAnalyticTitleRows,
                  PrintAnalyticConcept, PrintAnalyticTotals},
                 count);
}

ReportProgram AnalyticReportProgram() {
  ReportProgram p;
  p.workFileCode = workfile::Analytic;
  p.buildIndex = [] { BuildConceptIndex(workfile::Analytic, FillAnalyticIndexRecord); };
  p.headings = {{4, "Concep"},        {24, "Descripción"_cp}, {50, "Unid"},
                {55, "Gpo"},          {59, "Insu"},           {71, "Costo"}};
  p.drawRow = FormatListRow;
  p.runReport = RunAnalyticReport;
  p.showRecipe = [](const WorkIndexRecord& r) { RunConceptRecipeViewer(r, 214); };
  return p;
}

}  // namespace vkm
