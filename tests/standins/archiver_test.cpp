// The archiver stand-in "Z" at the product root: standard ZIP archives that `unzip` restores,
// files that match DOS patterns added and taken out, the archive copied to drive A: and read back,
// and every command it cannot carry out ending with a non-zero status and one line on standard
// error. Every start is noted in stand-ins.log with its arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../common/headless_run.h"
#include "../common/temp_dir.h"
#include "../common/unzip.h"

namespace vkm::testing {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

class Archiver : public TempDirTest {
 protected:
  Archiver() : TempDirTest({.prefix = "vkm-archiver", .dirs = {"data", "c", "a"}}) {}

  void SetUp() override {
    TempDirTest::SetUp();
    WriteAll(data() / "ARCVKM.VKM", "parametros");
    WriteAll(data() / "pswacc.vkm", "claves");
    WriteAll(data() / "NOTAS.DWO", "notas");
    WriteAll(data() / "CHARGE1.QUE", "cargos");
    WriteAll(data() / "VENTAS.QUE", "ventas");
    WriteAll(data() / "LEAME.TXT", "texto");
  }

  fs::path data() const { return base_ / "data"; }

  // Runs "Z" with these arguments in the data directory, drive A: at `driveA`; answers its exit
  // status.
  int Z(const std::vector<std::string>& arguments, const fs::path& driveA = {}) {
    Child child;
    child.program = std::string(VKM_BUILD_ROOT) + "/Z";
    child.arguments = arguments;
    child.environment = InheritedEnvironment();
    child.environment.push_back("VKM_ROOT=" + std::string(VKM_BUILD_ROOT));
    child.environment.push_back("VKM_DRIVE_C=" + (base_ / "c").string());
    child.environment.push_back("VKM_DRIVE_A=" + (driveA.empty() ? base_ / "a" : driveA).string());
    child.directory = data();
    child.errors = base_ / "errors.txt";
    child.seconds = 60;
    return RunChild(child).status;
  }
  std::string Errors() const { return ReadAll(base_ / "errors.txt"); }
  // What the archiver said on standard error is one line "Z: ...".
  bool OneErrorLine() const {
    const std::string errors = Errors();
    return errors.rfind("Z: ", 0) == 0 && errors.find('\n') == errors.size() - 1;
  }

  // What `unzip` restores from an archive; nothing when it refuses it.
  std::optional<Files> Restored(const fs::path& archive) { return Unzip(archive, base_ / "restored"); }
  std::optional<Files> Archive() { return Restored(data() / "DATOS.ZIP"); }
};

TEST_F(Archiver, WritesZipArchivesThatUnzipRestores) {
  ASSERT_EQ(Z({"DATOS", "*.VKM", "*.QUE"}), 0) << Errors();
  EXPECT_EQ(Archive(), (Files{{"ARCVKM.VKM", "parametros"},
                              {"CHARGE1.QUE", "cargos"},
                              {"VENTAS.QUE", "ventas"},
                              {"pswacc.vkm", "claves"}}));
  // A second run replaces an entry and adds the new files; the archive never goes into itself.
  WriteAll(data() / "ARCVKM.VKM", std::string(20000, 'p'));
  ASSERT_EQ(Z({"DATOS", "*.VKM", "*.DWO", "*.ZIP"}), 0) << Errors();
  ASSERT_TRUE(Archive());
  EXPECT_EQ(Archive()->at("ARCVKM.VKM"), std::string(20000, 'p'));
  EXPECT_EQ(Archive()->count("NOTAS.DWO"), 1u);
  EXPECT_EQ(Archive()->count("DATOS.ZIP"), 0u);
  EXPECT_EQ(Archive()->size(), 5u);
  // The entries are deflated: the large one takes a small part of the archive.
  EXPECT_LT(fs::file_size(data() / "DATOS.ZIP"), 2000u);

  ASSERT_EQ(Z({"-D", "DATOS", "charge*.que", "P?WACC.*"}), 0) << Errors();
  ASSERT_TRUE(Archive());
  EXPECT_EQ(Archive()->count("CHARGE1.QUE"), 0u);
  EXPECT_EQ(Archive()->count("pswacc.vkm"), 0u);
  EXPECT_EQ(Archive()->size(), 3u);

  ASSERT_EQ(Z({"-&W", "A:DATOS", "DATOS.ZIP"}), 0) << Errors();
  EXPECT_EQ(ReadAll(base_ / "a" / "DATOS.ZIP"), ReadAll(data() / "DATOS.ZIP"));
  EXPECT_EQ(Errors(), "");

  const std::string here = fs::canonical(data()).string();
  EXPECT_EQ(ReadAll(base_ / "c" / "stand-ins.log"),
            "Z DATOS *.VKM *.QUE " + here + "\n" + "Z DATOS *.VKM *.DWO *.ZIP " + here + "\n" +
                "Z -D DATOS charge*.que P?WACC.* " + here + "\n" + "Z -&W A:DATOS DATOS.ZIP " + here + "\n");
}

TEST_F(Archiver, APatternThatMatchesNothingIsNoFailure) {
  // The data directory may have no ".MRG" files, and nothing to take out.
  ASSERT_EQ(Z({"DATOS", "*.MRG"}), 0) << Errors();
  EXPECT_FALSE(fs::exists(data() / "DATOS.ZIP"));
  ASSERT_EQ(Z({"DATOS", "*.VKM", "*.MRG"}), 0) << Errors();
  ASSERT_EQ(Z({"DATOS", "*.MRG"}), 0) << Errors();
  ASSERT_EQ(Z({"-D", "DATOS", "FUEL*.QUE", "UBILL*.QUE"}), 0) << Errors();
  EXPECT_EQ(Archive(), (Files{{"ARCVKM.VKM", "parametros"}, {"pswacc.vkm", "claves"}}));
  EXPECT_EQ(Errors(), "");
}

TEST_F(Archiver, AFileNameWithALineEndIsLeftOut) {
  WriteAll(data() / "MAL\nNOMBRE.VKM", "raro");
  ASSERT_EQ(Z({"DATOS", "*.VKM"}), 0) << Errors();
  EXPECT_EQ(Archive(), (Files{{"ARCVKM.VKM", "parametros"}, {"pswacc.vkm", "claves"}}));
  ASSERT_EQ(Z({"-D", "DATOS", "ARC*.*"}), 0);
  ASSERT_EQ(Z({"-&W", "A:DATOS", "DATOS.ZIP"}), 0);
  EXPECT_EQ(Restored(base_ / "a" / "DATOS.ZIP"), (Files{{"pswacc.vkm", "claves"}}));
}

TEST_F(Archiver, RefusesWhatItCannotDoAndLeavesTheFilesAsTheyWere) {
  const struct {
    std::vector<std::string> arguments;
    const char* what;
  } cases[] = {
      {{"../DATOS", "*.VKM"}, "an archive outside the directory"},
      {{"SUB/DATOS", "*.VKM"}, "an archive in another directory"},
      {{"-D", "NADA", "*.VKM"}, "taking out of a missing archive"},
      {{"-&W", "A:DATOS", "FALTA.ZIP"}, "writing a missing archive"},
      {{"-&W", "A:DATOS", "LEAME.TXT"}, "writing a file that is not an archive"},
      {{"-&W", "A:../DATOS", "DATOS.ZIP"}, "writing outside the drive"},
      {{"-X", "DATOS", "*.VKM"}, "an unknown command"},
      {{}, "no archive"},
      {{"LEAME.TXT", "*.VKM"}, "adding to a file that is not an archive"},
      {{"-D", "LEAME.TXT", "*.VKM"}, "taking out of a file that is not an archive"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Z(c.arguments), 1) << c.what;
    EXPECT_TRUE(OneErrorLine()) << c.what << ": " << Errors();
    EXPECT_FALSE(fs::exists(base_ / "DATOS.ZIP")) << c.what;
    EXPECT_FALSE(fs::exists(base_ / "a" / "DATOS.ZIP")) << c.what;
    EXPECT_FALSE(fs::exists(data() / "DATOS.ZIP")) << c.what;
    EXPECT_EQ(ReadAll(data() / "LEAME.TXT"), "texto") << c.what;
  }
}

// The drive cannot take the copy, or what it holds does not read back: a failure, and no copy is
// left on the drive to be taken for a backup.
TEST_F(Archiver, ACopyThatDoesNotReachTheDriveIsAFailure) {
  WriteAll(data() / "GRANDE.VKM", std::string(5000, 'g') + std::string(5000, 'h'));
  WriteAll(base_ / "afile", "no es un directorio");
  const struct {
    const char* what;
    fs::path driveA;
    const char* device;   // what drive A:'s DATOS.ZIP stands for, when anything
    bool damageEntry;     // a byte of an entry's data in the archive is changed before the copy
  } cases[] = {
      {"a full diskette", base_ / "a", "/dev/full", false},
      {"a diskette that keeps nothing of what is written", base_ / "a", "/dev/null", false},
      {"no drive A:", base_ / "afile" / "a", nullptr, false},
      {"an entry that does not match its checksum", base_ / "a", nullptr, true},
  };
  for (const auto& c : cases) {
    fs::remove(data() / "DATOS.ZIP");
    ASSERT_EQ(Z({"DATOS", "*.VKM"}), 0) << Errors();
    if (c.damageEntry) {
      std::string bytes = ReadAll(data() / "DATOS.ZIP");
      // The first entry's data follows its 30-byte local header, its name and its extra field.
      const std::size_t at = 30 + static_cast<unsigned char>(bytes[26]) + static_cast<unsigned char>(bytes[28]);
      bytes[at + 2] = static_cast<char>(bytes[at + 2] ^ 0x55);
      WriteAll(data() / "DATOS.ZIP", bytes);
    }
    if (c.device != nullptr) fs::create_symlink(c.device, c.driveA / "DATOS.ZIP");
    EXPECT_EQ(Z({"-&W", "A:DATOS", "DATOS.ZIP"}, c.driveA), 1) << c.what;
    EXPECT_TRUE(OneErrorLine()) << c.what << ": " << Errors();
    std::error_code error;
    EXPECT_FALSE(fs::exists(fs::symlink_status(c.driveA / "DATOS.ZIP", error))) << c.what;
  }
}

}  // namespace
}  // namespace vkm::testing
