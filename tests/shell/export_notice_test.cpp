// The export notice: a box drawn over whatever its caller shows, the program ending as soon as
// it is drawn, so that the caller asks for the spreadsheet name under it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "../screen/headless.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/program.h"

namespace vkm::testing {
namespace {

constexpr int Rows = 25, Columns = 80;

std::size_t At(int row, int column) { return static_cast<std::size_t>(((row - 1) * Columns + (column - 1)) * 2); }

// The caller's screen: a character and a colour that change from cell to cell, so that any cell
// the notice touches outside its box shows, and none of the notice's own cells can be mistaken
// for it.
PageCells CallerScreen() {
  PageCells page{};
  for (int row = 1; row <= Rows; ++row) {
    for (int column = 1; column <= Columns; ++column) {
      page[At(row, column)] = static_cast<std::uint8_t>('a' + (row * 3 + column) % 26);
      page[At(row, column) + 1] = static_cast<std::uint8_t>(0x80 | ((row + column) % 0x70));
    }
  }
  return page;
}

// Writes a text (UTF-8) from (row, column) in one colour.
void Put(PageCells& page, int row, int column, std::string_view text, int attr) {
  for (const char c : ToCp437(text)) {
    page[At(row, column)] = static_cast<std::uint8_t>(c);
    page[At(row, column++) + 1] = static_cast<std::uint8_t>(attr);
  }
}

std::string Repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The caller's screen with the notice over it: a sunken box on rows 16-20, columns 47-78 (dark
// top and left edges, light bottom and right ones), three lines of text in 15,7, "\POS" in blue
// and "EXCEL" in red on grey.
PageCells WithTheNotice(PageCells page) {
  const int dark = Attr(0, 7), light = Attr(15, 7);
  Put(page, 16, 47, "┌" + Repeated("─", 30) + "┐", dark);
  for (int row = 17; row <= 19; ++row) {
    Put(page, row, 47, "│", dark);
    Put(page, row, 78, "│", light);
  }
  Put(page, 20, 47, "└", dark);
  Put(page, 20, 48, Repeated("─", 30) + "┘", light);
  Put(page, 17, 48, " El sistema creará el archivo ", light);
  Put(page, 18, 48, " en \\POS, y podrá importarlo  ", light);
  Put(page, 19, 48, " a EXCEL.                     ", light);
  Put(page, 18, 52, "\\POS", Attr(1, 7));
  Put(page, 19, 51, "EXCEL", Attr(4, 7));
  return page;
}

std::string CellText(const PageCells& page, std::size_t at) {
  char attr[8];
  std::snprintf(attr, sizeof attr, "%02X", page[at + 1]);
  return "\"" + FromCp437(std::string(1, static_cast<char>(page[at]))) + "\" in " + attr;
}

// Every cell in which the page differs from the one expected.
std::string Differences(const PageCells& shown, const PageCells& expected) {
  std::string differences;
  for (int row = 1; row <= Rows; ++row) {
    for (int column = 1; column <= Columns; ++column) {
      const std::size_t at = At(row, column);
      if (shown[at] == expected[at] && shown[at + 1] == expected[at + 1]) continue;
      differences += "row " + std::to_string(row) + " column " + std::to_string(column) + ": " +
                     CellText(shown, at) + ", not " + CellText(expected, at) + "\n";
    }
  }
  return differences;
}

class ExportNotice : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    environment.emplace_back("VKM_ROOT", VKM_BUILD_ROOT);
  }
};

TEST_F(ExportNotice, DrawnOverTheCallersScreenAndEndsWithoutAKey) {
  // The key typed ahead is still there for the caller after the notice.
  const Outcome outcome = Run("Z", [] {
    RestorePage(CallerScreen());
    const int status = ChildStartStatus("\\TLQVKM4\\MEXVKM");
    return std::to_string(status) + " " + Inkey();
  });
  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.report, "0 Z");
  EXPECT_EQ(Differences(outcome.page, WithTheNotice(CallerScreen())), "");
}

}  // namespace
}  // namespace vkm::testing
