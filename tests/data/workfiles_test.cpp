// Work-file names, the look-up request, the sort control text and the sort of a work index.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "fixture.h"
#include "platform/console.h"
#include "platform/sortkit.h"

namespace vkm {
namespace {

using testing::DataDirTest;
using testing::ReadAll;
namespace fs = std::filesystem;

const char* const Files = R"(
limits raw=1x5 concept=1x5
files INSUM001.VKM EMPRE001.VKM BASIC001.VKM CONCE001.VKM DATO5001.VKM SUPER001.VKM
)";

std::string ScreenRow(int row) {
  std::string text;
  for (int column = 1; column <= ScreenColumns; ++column) text += static_cast<char>(ScreenChar(row, column));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class WorkFilesTest : public DataDirTest {};

TEST_F(WorkFilesTest, NamesTakeTheSuffixOfDataFileOneOnDriveC) {
  Open(Files);
  EXPECT_EQ(WorkFileSuffix(), "001.VKM");
  EXPECT_EQ(WorkFileName("084"), "C:084001.VKM");
  CloseAllFiles();
  Open("limits raw=1x5\nfiles ABCDE12 EMPRE001.VKM BASIC001.VKM CONCE001.VKM DATO5001.VKM SUPER001.VKM\n");
  EXPECT_EQ(WorkFileSuffix(), "12     ");  // blanks included
  EXPECT_EQ(WorkFileName("055"), "C:05512     ");
}

TEST_F(WorkFilesTest, SortSpecTextOfEveryWorkFile) {
  Open(Files);
  const std::string n = "C:%s001.VKM";
  const std::map<std::string, std::string> tails = {
      {"050", "\\0\\46\\N\\N\\0\\1\\3\\A\\A\\31\\7\\A\\A\\0\\Y\\D\\45\\2\\I\\E\\0\\0"},
      {"072", "\\0\\84\\N\\N\\0\\01\\45\\A\\A\\0\\Y\\D\\83\\2\\I\\E\\0\\0"},
      {"073", "\\0\\61\\N\\N\\0\\01\\38\\A\\A\\0\\Y\\D\\60\\2\\I\\E\\0\\0"},
      {"084", "\\0\\216\\N\\N\\0\\01\\192\\A\\A\\0\\Y\\D\\215\\2\\I\\E\\0\\0"},
      {"085", "\\0\\224\\N\\N\\0\\01\\192\\A\\A\\0\\Y\\D\\223\\2\\I\\E\\0\\0"},
      {"086", "\\0\\232\\N\\N\\0\\01\\192\\A\\A\\0\\Y\\D\\231\\2\\I\\E\\0\\0"},
      {"087", "\\0\\232\\N\\N\\0\\01\\192\\A\\A\\0\\Y\\D\\231\\2\\I\\E\\0\\0"},
      {"088", "\\0\\224\\N\\N\\0\\01\\192\\A\\A\\0\\Y\\D\\223\\2\\I\\E\\0\\0"},
      {"089", "\\0\\225\\N\\N\\0\\01\\192\\A\\A\\0\\Y\\D\\224\\2\\I\\E\\0\\0"},
      {"090", "\\0\\96\\N\\N\\0\\01\\05\\A\\A\\0\\Y\\D\\95\\2\\I\\E\\0\\0"},
      {"091", "\\0\\168\\N\\N\\0\\01\\05\\A\\A\\0\\Y\\D\\167\\2\\I\\E\\0\\0"},
      {"092", "\\0\\224\\N\\N\\0\\01\\192\\A\\A\\0\\Y\\D\\223\\2\\I\\E\\0\\0"},
      {"093", "\\0\\232\\N\\N\\0\\01\\192\\A\\A\\0\\Y\\D\\231\\2\\I\\E\\0\\0"},
      {"105", "\\0\\47\\N\\N\\0\\25\\05\\A\\A\\0\\Y\\D\\46\\2\\I\\E\\0\\0"},
  };
  for (const auto& [code, tail] : tails) {
    const WorkFileInfo* file = FindWorkFile(code);
    ASSERT_NE(file, nullptr) << code;
    std::string name = "C:" + code + "001.VKM";
    EXPECT_EQ(WorkFileSortSpec(*file), "2\\1\\0\\0\\" + name + "\\" + name + tail) << code;
    EXPECT_TRUE(SortControl::Parse(WorkFileSortSpec(*file)).has_value()) << code;
  }
  ASSERT_NE(FindWorkFile("074"), nullptr);
  EXPECT_EQ(FindWorkFile("074")->recordLength, 70);
  // The PLU index form: named by its caller, raw key type.
  const SortKeyText plu[] = {{"1", "5", 'A', 'H'}};
  EXPECT_EQ(SortSpec("X", "X", 14, plu), "2\\1\\0\\0\\X\\X\\0\\14\\N\\N\\0\\1\\5\\A\\H\\0\\Y\\D\\13\\2\\I\\E\\0\\0");
}

TEST_F(WorkFilesTest, IndexIsEmptiedSortedByDescriptionAndReopened) {
  Open(Files);
  OpenEmptyWorkFile(workfile::Analytic, fileno::IndexWork);
  const char* descriptions[] = {"sopa", "Arroz", "\xA4oqui", "POLLO", "arroz"};
  for (int i = 0; i < 5; ++i) {
    WorkIndexRecord r(216);
    r.SetText(1, 192, descriptions[i]);
    r.SetText(193, 7, "601000" + std::to_string(i + 1));
    PutRecord(fileno::IndexWork, i + 1, r.bytes());
  }
  EXPECT_EQ(SortIndexWorkFile(), 5);
  ASSERT_TRUE(IsOpen(fileno::IndexWork));
  std::vector<std::string> sorted;
  for (int i = 1; i <= 5; ++i) {
    WorkIndexRecord r(216);
    GetRecord(fileno::IndexWork, i, r.bytes());
    EXPECT_EQ(r.trailer(), 1);
    sorted.push_back(std::string(r.Text(1, 5)));
  }
  // a-z fold to capitals; the two "arroz" are equal keys; the 0xA4 letter sorts by its value.
  EXPECT_EQ(sorted[2], "POLLO");
  EXPECT_EQ(sorted[3], "sopa ");
  EXPECT_EQ(sorted[4], "\xA4oqui");

  OpenEmptyWorkFile(workfile::Analytic, fileno::IndexWork);  // the next pass starts empty
  EXPECT_EQ(RecordCount(fileno::IndexWork), 0);
  EXPECT_EQ(SortIndexWorkFile(), 0);
}

TEST_F(WorkFilesTest, SortFailureShowsTheMessageClosesAllFilesAndEnds) {
  Open(Files);
  OpenEmptyWorkFile(workfile::Analytic, fileno::IndexWork);
  WorkIndexRecord r(216);
  PutRecord(fileno::IndexWork, 1, r.bytes());
  CloseFile(fileno::IndexWork);
  // A file whose size is no whole number of records cannot be sorted.
  std::ofstream(driveC() / "084001.VKM", std::ios::binary | std::ios::app) << "xyz";
  OpenIndexWorkFile();
  Locate(5, 1);
  EXPECT_THROW(SortIndexWorkFile(), ProgramEnd);
  EXPECT_EQ(ScreenRow(5), "");
  EXPECT_EQ(ScreenRow(6), "*** ERROR AL ORDENAR ARCHIVO INDICE ...VERFIFIQUE QUE HAYA ESPACIO SUFICIENTE 3");
  EXPECT_FALSE(IsOpen(fileno::Concepts));
}

class PickListTest : public DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    fs::create_directories(base_ / "root" / "TLQVKM4");
    ::setenv("VKM_ROOT", (base_ / "root").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("PICK_ANSWER");
    DataDirTest::TearDown();
  }
  void Install(const char* name) {
    fs::copy_file(fs::path(VKM_BINARY_DIR) / "test-helpers" / "picklist_helper",
                  base_ / "root" / "TLQVKM4" / name);
  }
};

TEST_F(PickListTest, RequestIsWrittenAndTheAnswerReadBack) {
  Open(Files);
  Install("YIIVKM");
  ::setenv("PICK_ANSWER", "1010003", 1);
  PickAnswer a = RunIngredientPickList(12, 40.6);
  EXPECT_EQ(a.status, 1);
  EXPECT_EQ(a.code, "1010003");
  std::string bytes = ReadAll(driveC() / "055001.VKM");
  ASSERT_EQ(bytes.size(), 28u);
  LookupRequest r;
  std::copy(bytes.begin(), bytes.end(), r.raw.begin());
  EXPECT_EQ(r.row(), 12);
  EXPECT_EQ(r.column(), 41);            // rounded to a whole number
  EXPECT_EQ(r.result(), 1241.0f);       // what the pick list was asked
}

TEST_F(PickListTest, RequestBytesBeforeTheStartAndAMissingProgramLeaveStatus0) {
  Open(Files);
  PickAnswer a = RunCodePickList(7, 20);  // no YICVKM installed
  EXPECT_EQ(a.status, 0);
  std::string bytes = ReadAll(driveC() / "055001.VKM");
  const std::string expected("\x07\x00\x14\x00\x00\x00\x00\x00\x00\x00       ", 17);
  EXPECT_EQ(bytes.substr(0, 17), expected);

  Install("YISVKM");
  ::setenv("PICK_ANSWER", "none", 1);  // ends without writing
  EXPECT_EQ(RunSuperBasicPickList(7, 20).status, 0);
}

}  // namespace
}  // namespace vkm
