// The data-set builder: the demo data set, full-size files, and clear messages for bad lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fixture.h"

namespace vkm {
namespace {

using testing::DataDirTest;
using testing::ReadAll;
namespace fs = std::filesystem;

class DataSetTest : public DataDirTest {};

TEST_F(DataSetTest, DemoDataSetOpensAndEveryConceptCosts) {
  dataset::BuildFromFile(fs::path(VKM_SOURCE_DIR) / "tools" / "demo" / "demo.txt", data());
  OpenDataFiles();
  EXPECT_EQ(Params.companyName(), "LA FONDA DE DEMOSTRACION");
  EXPECT_EQ(WorkFileSuffix(), "DEM.VKM");
  int costed = 0;
  const long total = static_cast<long>(Params.groups(6)) * Params.itemsPerGroup(6);
  for (long r = 1; r <= total; ++r) {
    if (!ReadConceptRecord(r) || ConceptBuffer.code().substr(3) == "0001") continue;
    // The accented names are in code page 437, as the screens show them.
    if (ConceptBuffer.code() == "6020004") {
      EXPECT_EQ(ConceptBuffer.description().substr(0, 14), "CAF\x90 CON LECHE");
      EXPECT_EQ(ConceptBuffer.description().substr(64, 13), "Caf\x82 de grano");
    }
    ConceptCost c = RollUpConceptCost();
    EXPECT_GT(c.unitCost, 0) << ConceptBuffer.code();
    EXPECT_GT(c.componentCount, 0) << ConceptBuffer.code();
    ++costed;
  }
  EXPECT_EQ(costed, 6);
  CompanyConfigRecord config;
  GetRecord(fileno::CompanyConfig, 1, config.bytes());
  EXPECT_EQ(config.systemKey(), "DEMO");
}

TEST_F(DataSetTest, FilesHaveEverySlotAndTheSmallFilesTheirLayouts) {
  dataset::Build(R"(
limits raw=2x3 labour=1x2 equipment=1x1 basic=1x4 superbasic=2x2 concept=3x5
date 07 Ago 24
files INSU.VKM EMPR.VKM BASI.VKM CONC.VKM DAT5.VKM SUPE.VKM
ingredient 2-01-0002 "COCINERO"
access 30 code=ABCDE menu=CC-01 text="Conceptos analitico" program=CC1VKM
access 32
systemflag 1
)", data());
  EXPECT_EQ(fs::file_size(data() / "INSU.VKM"), 9u * 123);
  EXPECT_EQ(fs::file_size(data() / "BASI.VKM"), 4u * 270);
  EXPECT_EQ(fs::file_size(data() / "SUPE.VKM"), 4u * 270);
  EXPECT_EQ(fs::file_size(data() / "CONC.VKM"), 15u * 673);
  EXPECT_EQ(fs::file_size(data() / "EMPR.VKM"), 512u);
  std::string ingredients = ReadAll(data() / "INSU.VKM");
  EXPECT_EQ(static_cast<unsigned char>(ingredients[6 * 123 + 7]), 255u);  // 2-01-0001: empty
  EXPECT_EQ(ingredients.substr(7 * 123, 7), "2010002");
  EXPECT_NE(static_cast<unsigned char>(ingredients[7 * 123 + 7]), 255u);

  std::string access = ReadAll(data() / "PSWACC.VKM");
  ASSERT_EQ(access.size(), 32u * 43);
  EXPECT_EQ(static_cast<unsigned char>(access[0]), 255u);  // options not listed: deleted
  EXPECT_EQ(access.substr(29 * 43 + 1, 42), "CC-01  Conceptos analitico           ABCDE");
  EXPECT_EQ(access.substr(31 * 43 + 38, 5), "     ");
  EXPECT_EQ(ReadAll(data() / "PSWACE.VKM").substr(29 * 6, 6), "CC1VKM");
  EXPECT_EQ(ReadAll(data() / "TALQUE.VKM"),
            "INSU.VKM    BASI.VKM    CONC.VKM    DAT5.VKM    EMPR.VKM    SUPE.VKM    ");
  EXPECT_EQ(ReadAll(data() / "SISTEMA.VKM"), "1");
  EXPECT_EQ(ReadAll(data() / "FECHQOR.VKM"), "24080707Ago24");
}

TEST_F(DataSetTest, BadLinesAreReportedWithTheirLineNumber) {
  const struct { const char* text; int line; } cases[] = {
      {"limits raw=2x3\nbogus 1\n", 2},
      {"limits raw=2x3\ningredient 1-01-0001 \"SAL\" price=abc\n", 2},
      {"limits raw=2x3\ningredient 1-01-0009 \"SAL\"\n", 2},        // outside the limits
      {"limits raw=2x3\n  1-01-0001 1\n", 2},                        // component without an item
      {"limits basic=1x1\nbasic 4-01-0001 \"S\"\n  1-01-0001\n", 3},  // no quantity
      {"company \"UNCLOSED\n", 1},
      {"files A B C\n", 1},
      {"files C:INSU.VKM B C D E F\n", 1},
      {"limits raw=2x3\nstock 1-01-0004 1\n", 2},                  // outside the limits
      {"limits raw=2x3\nstock 4-01-0001 1\n", 2},                  // not an ingredient
      {"limits raw=2x3\nstock 1-01-0001 111111111111111111111\n", 2},  // 21 branches
      // texts without a code-page-437 form, and bytes that are not UTF-8
      {"limits raw=2x3\ningredient 1-01-0002 \"JAMÓN\" unit=KG\n", 2},
      {"limits raw=2x3\ningredient 1-01-0002 \"SAL\" unit=K€\n", 2},
      {"limits concept=1x3\nconcept 6-01-0002 \"CAFE\" line2=\"Café ☕\"\n", 2},
      {"limits raw=1x1\n\nplu 11 \"PIÑA\" short=ÁGUA\n", 3},
      {"limits raw=1x1\npluline 1,P11,\"N✓\"\n", 2},
      {"company \"CAF\xC9\"\n", 1},  // Latin-1, not UTF-8
      {"access 30 text=\"Básicos\" code=A\u2019B\n", 1},
  };
  for (auto c : cases) {
    fs::remove_all(data());
    try {
      dataset::Build(c.text, data());
      ADD_FAILURE() << "built: " << c.text;
    } catch (const dataset::DescriptionError& e) {
      EXPECT_EQ(e.line(), c.line) << c.text << e.what();
    }
    // Nothing of a refused description is written, not even the files before its fault.
    EXPECT_TRUE(!fs::exists(data()) || fs::is_empty(data())) << c.text;
  }
}

// A line of a text file ends at CR or LF and the file at the end-of-file mark: the glyphs whose
// code-page-437 bytes these are ("◙" 0A, "♪" 0D, "→" 1A) are refused in every item of a
// point-of-sale line, whichever file it goes to, and nothing is written. The fixed-record files
// take every byte.
TEST_F(DataSetTest, TextFileItemsRefuseLineEndsAndTheEndOfFileMark) {
  const struct { std::string text; int line; std::string refused; } cases[] = {
      {"limits raw=1x1\nplu 21 \"BEBIDAS ◙ CAL♪IENTES\"\n", 2, "◙"},
      {"limits raw=1x1\nplu 21 \"BEBIDAS\" short=CAL♪\n", 2, "♪"},
      {"limits raw=1x1\nplu 21 \"FIN→\"\n", 2, "→"},
      {"limits raw=1x1\nplu 2◙ \"BEBIDAS\"\n", 2, "◙"},
      {"limits raw=1x1\nplu 21 \"BEBIDAS\" dept=1♪\n", 2, "♪"},
      {"limits raw=1x1\nplu 21 \"BEBIDAS\" price=00→100\n", 2, "→"},
      {"limits raw=1x1\nplu 21 \"BEBIDAS\" res=◙\n", 2, "◙"},
      // The same bytes typed as control characters.
      {"limits raw=1x1\nplu 21 \"BEBIDAS\r CALIENTES\"\n", 2, "♪"},
      {"limits raw=1x1\nplu 21 \"BEBIDAS\x1a\"\n", 2, "→"},
      {"limits raw=1x1\nplu 11 \"CAFE\"\npluline 2,P21,\"NBEBIDAS ◙ CALIENTES\"\n", 3, "◙"},
      {"limits raw=1x1\nplufile POS-B\nplu 11 \"CAFE\"\n\nplu 21 \"T♪\"\n", 5, "♪"},
      {"limits raw=1x1\npluline 1,P11,\"NCAFE\"→\n", 2, "→"},
  };
  for (const auto& c : cases) {
    fs::remove_all(data());
    try {
      dataset::Build(c.text, data());
      ADD_FAILURE() << "built: " << c.text;
    } catch (const dataset::DescriptionError& e) {
      EXPECT_EQ(e.line(), c.line) << c.text << e.what();
      EXPECT_NE(std::string(e.what()).find("\"" + c.refused + "\""), std::string::npos) << e.what();
    }
    EXPECT_TRUE(!fs::exists(data()) || fs::is_empty(data())) << c.text;
  }

  dataset::Build(R"(
limits raw=1x2 concept=1x2
files INSU.VKM EMPR.VKM BASI.VKM CONC.VKM DAT5.VKM SUPE.VKM
ingredient 1-01-0002 "SAL ◙♪→" unit=KG
concept 6-01-0002 "CAFE ◙♪→" unit=TAZA
record NOTAS.VKM length=4 number=1 text@1=◙♪→
plu 11 "CAFE ☺♫"
)", data());
  EXPECT_EQ(ReadAll(data() / "INSU.VKM").substr(123 + 8, 8), "SAL \x0a\x0d\x1a ");
  EXPECT_EQ(ReadAll(data() / "CONC.VKM").substr(673 + 8, 9), "CAFE \x0a\x0d\x1a ");
  EXPECT_EQ(ReadAll(data() / "NOTAS.VKM"), "\x0a\x0d\x1a ");
  // The other glyphs of the low bytes stay in a line.
  EXPECT_EQ(ReadAll(data() / "ASC-B"), "1,P11,\"NCAFE \x01\x0e\",\"C\",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
                                       "0,0,0,0,0,000000,000000,000000,000000\r\n");
}

// Texts are stored in code page 437, one byte a character, so that the screens show them and a
// typed look-up finds them; each field keeps its width in bytes. Comments may hold anything.
TEST_F(DataSetTest, TextsAreWrittenInCodePage437) {
  const std::string company = std::string(34, 'A') + "É";  // 35 characters, 36 bytes of UTF-8
  dataset::Build("company \"" + company + R"("  # ✓ the longest name
limits raw=1x2 concept=1x2
files INSU.VKM EMPR.VKM BASI.VKM CONC.VKM DAT5.VKM SUPE.VKM
ingredient 1-01-0002 "Jamón serrano" unit=KG price=420
concept 6-01-0002 "CAFÉ CON LECHE" line2="Básicos" unit=TAZA
access 30 menu=CC-01 text="Conceptos analítico" program=CC1VKM
plu 11 "PIÑA COLADA" short=PIÑA
pluline 2,P12,"NAÑO"
)", data());
  const std::string params = ReadAll(data() / "ARCVKM.VKM");
  EXPECT_EQ(params.substr(6, 35), std::string(34, 'A') + "\x90");
  EXPECT_EQ(params.substr(2, 2), std::string("\x23\x00", 2));  // its length in characters
  const std::string ingredient = ReadAll(data() / "INSU.VKM").substr(123, 123);
  EXPECT_EQ(ingredient.substr(8, 45 + 4), "Jam\xA2n serrano" + std::string(32, ' ') + "KG  ");
  const std::string conceptRecord = ReadAll(data() / "CONC.VKM").substr(673, 673);
  EXPECT_EQ(conceptRecord.substr(8, 64), "CAF\x90 CON LECHE" + std::string(50, ' '));
  EXPECT_EQ(conceptRecord.substr(72, 8), "B\xA0sicos ");
  EXPECT_EQ(ReadAll(data() / "PSWACC.VKM").substr(29 * 43 + 8, 30),
            "Conceptos anal\xA1tico           ");
  const std::string plu = ReadAll(data() / "ASC-B");
  EXPECT_NE(plu.find(",\"NPI\xA5" "A COLADA\",\"CPI\xA5" "A\","), std::string::npos) << plu;
  EXPECT_NE(plu.find("\r\n2,P12,\"NA\xA5O\"\r\n"), std::string::npos) << plu;
}

// The demo set-up writes the demo data set under the per-user state directory, beside the drives
// and the printer file: every directory the builder has to make there is the user's alone, and
// one that was there keeps the modes its owner gave it.
TEST_F(DataSetTest, TheDirectoriesTheBuilderMakesAreTheUsersAlone) {
  const mode_t umaskWas = ::umask(022);
  fs::create_directories(base_ / "kept" / "vkm");
  fs::permissions(base_ / "kept" / "vkm", static_cast<fs::perms>(0755));
  const std::string builder = std::string(VKM_BINARY_DIR) + "/tools/vkm-build-data '" +
                              VKM_SOURCE_DIR + "/tools/demo/demo.txt' '";
  const int fresh = std::system((builder + (base_ / "state" / "vkm" / "demo").string() + "'").c_str());
  const int beside = std::system((builder + (base_ / "kept" / "vkm" / "demo").string() + "'").c_str());
  ::umask(umaskWas);
  ASSERT_EQ(fresh, 0);
  ASSERT_EQ(beside, 0);
  auto modes = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
  for (const fs::path& made : {base_ / "state", base_ / "state" / "vkm", base_ / "state" / "vkm" / "demo",
                               base_ / "kept" / "vkm" / "demo"}) {
    EXPECT_EQ(static_cast<int>(modes(made)), 0700) << made;
  }
  EXPECT_EQ(static_cast<int>(modes(base_ / "kept" / "vkm")), 0755);
  EXPECT_TRUE(fs::exists(base_ / "state" / "vkm" / "demo" / "ARCVKM.VKM"));
}

}  // namespace
}  // namespace vkm
