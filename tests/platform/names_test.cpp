#include "platform/names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "../common/temp_dir.h"

namespace vkm {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

// A fresh data directory as the current directory, with drives C: and A: of its own.
class NamesTest : public testing::TempDirTest {
 protected:
  NamesTest() : TempDirTest({.prefix = "vkm-names", .dirs = {"data", "c", "a"}}) {}

  void SetUp() override {
    TempDirTest::SetUp();
    if (HasFatalFailure()) return;
    ::setenv("VKM_DRIVE_A", (base_ / "a").c_str(), 1);
    ::setenv("VKM_ROOT", (base_ / "root").c_str(), 1);
  }
  std::string In(const char* sub, const char* name) { return (base_ / sub / name).string(); }
};

TEST_F(NamesTest, MapsDrivesBlanksAndTheCurrentDirectory) {
  struct Case {
    const char* dos;
    std::string linux;
  };
  const Case cases[] = {
      {"ARCVKM.VKM", "ARCVKM.VKM"},
      {"ARCVKM.VKM  ", "ARCVKM.VKM"},
      {"C:055ABC", In("c", "055ABC")},
      {"c:066ABC    ", In("c", "066ABC")},
      {"A:PLU.VKM", In("a", "PLU.VKM")},
      {"C: LEAD", In("c", " LEAD")},
  };
  for (const Case& c : cases) {
    auto mapped = MapFileName(c.dos);
    ASSERT_TRUE(mapped.has_value()) << c.dos;
    EXPECT_EQ(*mapped, c.linux) << c.dos;
  }
}

TEST_F(NamesTest, RefusesNamesThatAreNotPlain) {
  const std::string refused[] = {
      "",       "    ",     "C:",          "C:   ",      "..",         ".",
      "A..B",   "..\\X",    "C:..\\X",     "C:\\ARC.VKM", "DIR\\FILE",  "/etc/passwd",
      "A/B",    "C:/tmp/x", "LINE\nBREAK", "TAB\tNAME",   "BELL\a",     std::string("NUL\0X", 5),
      "DEL\x7F"};
  for (const std::string& name : refused) {
    EXPECT_FALSE(IsPlainName(name)) << name;
    EXPECT_FALSE(MapFileName(name).has_value()) << name;
  }
  EXPECT_TRUE(IsPlainName("C:ARC.VKM    "));
  EXPECT_TRUE(IsPlainName("POS-B"));
  EXPECT_TRUE(IsPlainName("Ma\xA4" "ana.VKM"));  // a CP437 letter is a letter like any other
}

TEST_F(NamesTest, FindsExistingFilesWithoutRegardToCase) {
  Touch(base_ / "data" / "arcvkm.vkm");
  Touch(base_ / "c" / "Stamod.Vkm");
  EXPECT_EQ(MapFileName("ARCVKM.VKM"), "arcvkm.vkm");
  EXPECT_EQ(MapFileName("C:STAMOD.VKM"), In("c", "Stamod.Vkm"));
  // A new file gets the name as written.
  EXPECT_EQ(MapFileName("C:NEW.VKM"), In("c", "NEW.VKM"));
  // The exact name wins over one that differs in case.
  Touch(base_ / "data" / "ARCVKM.VKM");
  EXPECT_EQ(MapFileName("ARCVKM.VKM"), "ARCVKM.VKM");
  EXPECT_EQ(MapFileName("ArcVkm.vkm"), "ARCVKM.VKM");  // the first in byte order
}

TEST_F(NamesTest, DefaultDriveDirectoryIsPrivateAndCreated) {
  ::unsetenv("VKM_DRIVE_D");
  ::setenv("XDG_STATE_HOME", (base_ / "state").c_str(), 1);
  std::string drive = DriveDirectory('d');
  EXPECT_EQ(drive, (base_ / "state" / "vkm" / "d").string());
  struct stat st;
  ASSERT_EQ(::stat(drive.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(DriveDirectory('D'), drive);
  EXPECT_EQ(MapFileName("d:X"), drive + "/X");
  ::unsetenv("XDG_STATE_HOME");

  // A configured drive named relative to the current directory keeps meaning that place; it is
  // not made when missing (a diskette that is not there), drive C: is.
  ::setenv("VKM_DRIVE_E", "here", 1);
  std::string here = DriveDirectory('E');
  EXPECT_EQ(here, (base_ / "data" / "here").string());
  EXPECT_EQ(std::string(std::getenv("VKM_DRIVE_E")), here);
  EXPECT_FALSE(fs::exists(here));
  ::unsetenv("VKM_DRIVE_E");
  const char* driveC = std::getenv("VKM_DRIVE_C");
  const std::optional<std::string> keptC = driveC ? std::optional<std::string>(driveC) : std::nullopt;
  ::setenv("VKM_DRIVE_C", "work", 1);
  EXPECT_TRUE(fs::is_directory(DriveDirectory('C')));
  if (keptC) {
    ::setenv("VKM_DRIVE_C", keptC->c_str(), 1);
  } else {
    ::unsetenv("VKM_DRIVE_C");
  }
  EXPECT_EQ(DriveDirectory('1'), "");
}

TEST_F(NamesTest, SpreadsheetNames) {
  for (const char* good : {"CatPlu", "SupAna", "a", "Sup_An-1", "COM5", "PRNX"}) {
    EXPECT_TRUE(IsSafeSpreadsheetBase(good)) << good;
  }
  for (const char* bad : {"", "A B", "A.B", "..", "x/y", "C:X", "PRN", "prn", "Con", "AUX", "NUL",
                          "COM1", "com4", "LPT1", "Lpt3", "CatPlu "}) {
    EXPECT_FALSE(IsSafeSpreadsheetBase(bad)) << bad;
  }
  for (const char* good : {"CatPlu.CSV", "AB.CSV    ", "ab.csv", "SupAna.CSV"}) {
    EXPECT_TRUE(IsSafeSpreadsheetName(good)) << good;
  }
  for (const char* bad : {".CSV", "CatPlu", "CatPlu.TXT", "CON.CSV", "lpt2.csv", "../x.CSV",
                          "A B.CSV", "C:A.CSV", "A.CSV.CSV", "/tmp/a.CSV"}) {
    EXPECT_FALSE(IsSafeSpreadsheetName(bad)) << bad;
  }
}

TEST_F(NamesTest, ProgramNamesLieInTheProductRoot) {
  Touch(base_ / "root" / "tlqvkm4" / "YicVkm");
  Touch(base_ / "root" / "ZAFRU4");
  std::string root = (base_ / "root").string();
  EXPECT_EQ(ProductRoot(), root);
  EXPECT_EQ(MapProgramName("\\TLQVKM4\\YICVKM"), root + "/tlqvkm4/YicVkm");
  EXPECT_EQ(MapProgramName("\\TLQVKM4\\MGPVKM  "), root + "/tlqvkm4/MGPVKM");
  EXPECT_EQ(MapProgramName("zafru4"), root + "/ZAFRU4");
  EXPECT_EQ(MapProgramName("PLUVKM.BAT"), root + "/PLUVKM.BAT");
  for (const char* bad : {"", "\\", "..", "\\..\\ETC", "\\TLQVKM4\\..\\..\\X", "/bin/sh",
                          "\\TLQVKM4/../X", "C:\\TLQVKM4\\X", "\\TLQVKM4\\\\X", "\\TLQVKM4\\", "A\nB"}) {
    EXPECT_FALSE(MapProgramName(bad).has_value()) << bad;
  }
}

TEST_F(NamesTest, RelativeProductRootIsPassedOnAbsolute) {
  ::setenv("VKM_ROOT", "tree", 1);
  EXPECT_EQ(ProductRoot(), (base_ / "data" / "tree").string());
  EXPECT_EQ(std::string(std::getenv("VKM_ROOT")), (base_ / "data" / "tree").string());
}

// Runs a copy of the helper installed at `exe` without VKM_ROOT; returns its two lines.
std::string RunInstalledHelper(const fs::path& exe) {
  fs::create_directories(exe.parent_path());
  fs::copy_file(fs::path(VKM_BINARY_DIR) / "test-helpers" / "names_helper", exe,
                fs::copy_options::overwrite_existing);
  std::string command = "env -u VKM_ROOT '" + exe.string() + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  std::array<char, 512> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) out += buffer.data();
  ::pclose(pipe);
  return out;
}

TEST_F(NamesTest, DefaultProductRootIsTheInstalledTree) {
  std::string root = (base_ / "root").string();
  EXPECT_EQ(RunInstalledHelper(base_ / "root" / "TLQVKM4" / "CC1VKM"), root + "\n" + root + "\n");
  EXPECT_EQ(RunInstalledHelper(base_ / "root" / "ZAFRU4"), root + "\n" + root + "\n");
  Touch(base_ / "install" / "ZAFRU4");
  std::string install = (base_ / "install").string();
  EXPECT_EQ(RunInstalledHelper(base_ / "install" / "PLU" / "CC8VKM"), install + "\n" + install + "\n");
  std::string loose = (base_ / "loose" / "bin").string();
  EXPECT_EQ(RunInstalledHelper(base_ / "loose" / "bin" / "tool"), loose + "\n" + loose + "\n");
}

}  // namespace
}  // namespace vkm
