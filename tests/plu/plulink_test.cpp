// The PLU link file and the PLU index: their names, record bytes, the index build and order, the
// search.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "../reports/report_fixture.h"
#include "../screen/headless.h"
#include "data/params.h"
#include "platform/files.h"
#include "plulink.h"

namespace vkm::testing {
namespace {

// Concept record n of the test limits (3 groups of 40) is (group - 1) x 40 + item.
constexpr std::string_view Links = R"(
concept 6-01-0002 "POLLO" unit=ORD
concept 6-01-0003 "CHILAQUILES" unit=ORD
concept 6-01-0004 "BORRADO" unit=ORD status=255
concept 6-01-0005 "SIN PLU" unit=ORD
concept 6-02-0002 "POLLO GRANDE" unit=ORD
concept 6-02-0003 "MINUSCULAS" unit=ORD
concept 6-03-0040 "ULTIMO" unit=ORD
plulink 6-01-0002 21101
plulink 6-01-0003 11201
plulink 6-01-0004 11202
plulink 6-01-0005 "     "
plulink 6-02-0002 11201
plulink 6-02-0003 a1234
plulink 6-03-0040 B1234
)";

// An index entry: PLU, concept code, the record number in 32 bits and the trailing 1.
std::string Entry(std::string_view plu, std::string_view code, int32_t record) {
  std::string e = std::string(plu) + std::string(code) + std::string(6, ' ');
  const int16_t one = 1;
  std::memcpy(e.data() + 12, &record, 4);
  std::memcpy(e.data() + 16, &one, 2);
  return e;
}

class PluLinkFile : public HeadlessTest {
 protected:
  void Build(std::string_view body, std::string_view head = DataSetHead) {
    dataset::Build(std::string(head) + std::string(body), dir);
  }
};

TEST_F(PluLinkFile, NamesComeFromTheConceptFile) {
  Build("");
  const Outcome out = Run("", [] {
    OpenDataFiles();
    return PluLinkFileName() + " " + PluIndexFileName();
  });
  EXPECT_EQ(out.report, "COLCCTST.VKM C:PLCTST.MRG");
}

TEST_F(PluLinkFile, AWriteChangesOnlyThePluOfItsRecord) {
  Build("concept 6-01-0002 \"POLLO\" unit=ORD\n"
        "record COLCCTST.VKM length=941 number=2 text@1=21101 text@6=VENTAS text@900=FIN\n");
  const std::string before = ReadFile("COLCCTST.VKM");
  const Outcome out = Run("", [] {
    OpenDataFiles();
    OpenPluLinkFile();
    const std::string seen = ReadLinkedPlu(1) + "|" + ReadLinkedPlu(2) + "|" + ReadLinkedPlu(200);
    WriteLinkedPlu(2, "12345");
    WriteLinkedPlu(130, "54321");  // past the end of the file
    CloseAllFiles();
    return seen;
  });
  ASSERT_TRUE(out.finished);
  // A record never written reads as blanks.
  EXPECT_EQ(out.report, "     |21101|     ");
  const std::string after = ReadFile("COLCCTST.VKM");
  ASSERT_EQ(after.size(), 130u * 941);
  std::string expected = before;
  expected.replace(941, 5, "12345");
  expected.resize(129 * 941, '\0');
  expected += "54321" + std::string(936, '\0');
  EXPECT_EQ(after, expected);
  EXPECT_EQ(after.substr(941 + 5, 6), "VENTAS");
  EXPECT_EQ(after.substr(941 + 899, 3), "FIN");
}

TEST_F(PluLinkFile, TheIndexHoldsLinkedConceptsSortedByPluBytes) {
  Build(Links);
  WriteFile("PLCTST.MRG", std::string(18 * 30, 'x'));  // a stale index of an earlier run
  const Outcome out = Run("", [] {
    OpenDataFiles();
    OpenPluLinkFile();
    const long n = BuildPluIndex();
    std::ostringstream found;
    found << n;
    PluIndexEntry entry;
    long mid = -1;
    for (std::string_view plu : {"11201", "21101", "a1234", "B1234", "11202", "1120", "99999"}) {
      const bool hit = FindPluInIndex(plu, n, entry, mid);
      found << " " << plu << (hit ? "=" + std::string(entry.conceptCode()) : std::string("-"));
    }
    mid = -7;
    found << (FindPluInIndex("11201", 0, entry, mid) ? " found" : " none") << mid;
    return found.str();
  });
  ASSERT_TRUE(out.finished);
  // The deleted concept keeps its link record but is not indexed; blanks and never-written
  // records are not either. Upper case sorts before lower case.
  EXPECT_EQ(out.report.substr(0, 2), "5 ");
  EXPECT_NE(out.report.find(" 21101=6010002 "), std::string::npos);
  EXPECT_NE(out.report.find(" a1234=6020003 B1234=6030040 11202- 1120- 99999- none-7"), std::string::npos);
  const std::string index = ReadFile("PLCTST.MRG");
  ASSERT_EQ(index.size(), 5u * 18);
  std::string pairs[2] = {index.substr(0, 18), index.substr(18, 18)};
  std::sort(std::begin(pairs), std::end(pairs));
  EXPECT_EQ(pairs[0], Entry("11201", "6010003", 3));
  EXPECT_EQ(pairs[1], Entry("11201", "6020002", 42));
  EXPECT_EQ(index.substr(36), Entry("21101", "6010002", 2) + Entry("B1234", "6030040", 120) +
                                  Entry("a1234", "6020003", 43));
  // Row 24 tells the build.
  EXPECT_NE(out.Utf8(24, 1, 80).find("Ordenando indice PLU-CONCEPTO"), std::string::npos);
}

TEST_F(PluLinkFile, AnEmptyConceptFileGivesAnEmptyIndex) {
  Build("", "company \"VACIA\"\nlimits concept=0x0\nfiles INSUMTST.VKM EMPRETST.VKM BASICTST.VKM "
            "CONCETST.VKM DATO5TST.VKM SUPERTST.VKM\n");
  const Outcome out = Run("", [] {
    OpenDataFiles();
    OpenPluLinkFile();
    const long n = BuildPluIndex();
    PluIndexEntry entry;
    long mid = 0;
    return std::to_string(n) + (FindPluInIndex("11201", n, entry, mid) ? " found" : " none");
  });
  EXPECT_EQ(out.report, "0 none");
  EXPECT_TRUE(std::filesystem::exists(File("PLCTST.MRG")));
  EXPECT_EQ(ReadFile("PLCTST.MRG"), "");
}

}  // namespace
}  // namespace vkm::testing
