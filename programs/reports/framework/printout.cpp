#include "printout.h"

#include "platform/numtext.h"

namespace vkm {

std::string PrintMode(int mode) {
  std::string s = "\x1b!";
  s += static_cast<char>(mode);
  return s;
}

std::string Using(std::string_view picture, UsingValue value) { return PrintUsing(picture, {value}); }

namespace {

constexpr std::string_view QuantityPictures[] = {"########", "######.#", "#####.##", "####.###",
                                                 "###.####"};

std::size_t QuantityPictureIndex(float q) {
  if (q > 999999) return 0;
  if (q > 99999) return 1;
  if (q > 9999) return 2;
  if (q > 999) return 3;
  return 4;
}

}  // namespace

std::string_view QuantityPicture(float q) { return QuantityPictures[QuantityPictureIndex(q)]; }

const UsingPicture& PreparedQuantityPicture(float q) {
  static const UsingPicture prepared[] = {
      UsingPicture(QuantityPictures[0]), UsingPicture(QuantityPictures[1]),
      UsingPicture(QuantityPictures[2]), UsingPicture(QuantityPictures[3]),
      UsingPicture(QuantityPictures[4])};
  return prepared[QuantityPictureIndex(q)];
}

std::string DashedCode(std::string_view code) {
  std::string c(code);
  c.resize(7, ' ');
  return c.substr(0, 1) + "-" + c.substr(1, 2) + "-" + c.substr(3, 4);
}

namespace {

// TAB n of a report line: blanks so that the next byte goes to position n.
void PadToColumn(std::string& line, int column) {
  if (static_cast<int>(line.size()) + 1 < column) line.resize(static_cast<size_t>(column - 1), ' ');
}

void AppendReportLine(std::string& line, std::initializer_list<PrintItem> items) {
  for (const auto& item : items) {
    if (const auto* tab = std::get_if<Tab>(&item)) {
      PadToColumn(line, tab->column);
    } else {
      line += std::get<std::string_view>(item);
    }
  }
}

}  // namespace

ReportLine& ReportLine::operator<<(std::string_view text) {
  line_ += text;
  return *this;
}

ReportLine& ReportLine::operator<<(Tab tab) {
  PadToColumn(line_, tab.column);
  return *this;
}

ReportLine& ReportLine::operator<<(std::initializer_list<PrintItem> items) {
  AppendReportLine(line_, items);
  return *this;
}

ReportLine& ReportLine::Number(std::string_view picture, UsingValue value) {
  AppendPrintUsing(line_, picture, {value});
  return *this;
}

ReportLine& ReportLine::Number(const UsingPicture& picture, UsingValue value) {
  AppendPrintUsing(line_, picture, value);
  return *this;
}

std::string ReportLineText(std::initializer_list<PrintItem> items) {
  std::string line;
  AppendReportLine(line, items);
  return line;
}

void ReportLPrint(std::initializer_list<PrintItem> items) {
  // One buffer for every line of the run: a printed report of the whole catalogue has millions.
  static std::string line;
  line.clear();
  AppendReportLine(line, items);
  LPrintLine(line);
}

PrintedReport::PrintedReport(bool printing, std::function<void(PrintedReport&)> pageHeader)
    : printing_(printing), pageHeader_(std::move(pageHeader)) {}

void PrintedReport::CountLine(int limit) {
  if (!firstPageStarted_) {
    firstPageStarted_ = true;
    StartPage();
    return;
  }
  if (lineCounter_ < limit) {
    ++lineCounter_;
    return;
  }
  if (printing_) LPrint({std::string_view("\f")});
  StartPage();
}

void PrintedReport::StartPage() {
  ++page_;
  ++pagesPrinted_;
  if (printing_ && pageHeader_) pageHeader_(*this);
  lineCounter_ = 1;
}

void PrintedReport::Line(std::initializer_list<PrintItem> items) {
  if (printing_) ReportLPrint(items);
}

void PrintedReport::Line(const ReportLine& line) {
  if (printing_) LPrintLine(line.text());
}

void PrintedReport::FillLastPage() {
  if (!printing_) return;
  int lines = (pagesPrinted_ == 1 ? 57 : 56) - lineCounter_;
  for (int i = 0; i < lines; ++i) LPrint({});
}

}  // namespace vkm
