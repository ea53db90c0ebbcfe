// BAKJXT end to end over the build's product tree: the instruction screen and its answer, the
// command lines run in order through the archiver stand-in (stand-ins.log), what they leave on
// drive A: and what `unzip` restores from it, the closing box, the box of a backup that did not
// reach the diskette, and the ways it ends without copying anything.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../common/unzip.h"
#include "menu_session.h"

namespace vkm::testing {
namespace {

constexpr const char* Backup = "TLQVKM4/BAKJXT";

using Files = std::map<std::string, std::string>;

class BackupRun : public MenuSession {
 protected:
  void SetUp() override {
    MenuSession::SetUp();
    // The backup itself runs, from both places the shell starts it.
    for (const char* program : {"TLQVKM4/BAKJXT", "TLQVKM2/BAKJXT"}) {
      fs::remove(root_ / program);
      fs::create_symlink(fs::path(VKM_BUILD_ROOT) / program, root_ / program);
    }
    // Drive A: is the default directory of the drive under the test's own state directory.
    ::setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
    driveA_ = dir_ / "state" / "vkm" / "a";
  }
  void TearDown() override {
    ::unsetenv("XDG_STATE_HOME");
    MenuSession::TearDown();
  }

  // The data set with files of the other systems beside it and the archive of the last backup.
  void BuildWithOtherSystems() {
    Build();
    for (const char* file : {"NOTAS.DWO", "CLIENT.MRG", "cliente.mrg", "VENTAS.QUE", "XCHARGE.QUE", "LEAME.TXT"})
      WriteDataFile(file, std::string("datos de ") + file);
    for (const char* file : WorkFiles) WriteDataFile(file, std::string("trabajo ") + file);
    // The archive of an earlier backup, holding a file that is no longer there.
    fs::remove(data_ / "DATOS.ZIP");
    WriteDataFile("VIEJO.VKM", "abc");
    const std::string command = "cd '" + data_.string() + "' && VKM_ROOT='" + std::string(VKM_BUILD_ROOT) +
                                "' VKM_DRIVE_C='" + driveC_.string() + "' '" + VKM_BUILD_ROOT +
                                "/Z' DATOS VIEJO.VKM";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    fs::remove(data_ / "VIEJO.VKM");
    oldArchive_ = DataFile("DATOS.ZIP");
    ClearLogs();
  }

  // The work files of the purchasing and point-of-sale side that BuildWithOtherSystems writes.
  static constexpr std::array<const char*, 6> WorkFiles = {"CHARGE01.QUE", "dept2.que", "FUEL.QUE",
                                                           "ORDERS.QUE", "TIMECARD.QUE", "UBILL9.QUE"};

  // The files of the data directory that a backup must hold, name -> bytes: every ".VKM", ".DWO",
  // ".MRG" and ".QUE" file but the work files.
  Files FilesToBackUp() const {
    Files files;
    for (const auto& file : fs::directory_iterator(data_)) {
      const std::string name = file.path().filename().string();
      std::string extension = file.path().extension().string();
      for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (extension != ".VKM" && extension != ".DWO" && extension != ".MRG" && extension != ".QUE") continue;
      if (std::find(WorkFiles.begin(), WorkFiles.end(), name) == WorkFiles.end()) files[name] = DataFile(name);
    }
    return files;
  }

  // What `unzip` restores from drive A:'s archive; nothing when there is none it can read.
  std::optional<Files> RestoredFromDriveA() { return Unzip(driveA_ / "DATOS.ZIP", dir_ / "restored"); }

  std::vector<std::string> LogLines() const { return Lines(ReadWhole(driveC_ / "stand-ins.log")); }

  fs::path driveA_;
  std::string oldArchive_;
};

// The closing box of a backup that did not reach the diskette, with the wait for a key.
void ExpectFailureBox(const std::string& screen, const std::string& what) {
  EXPECT_NE(Row(screen, 10).find(" Respaldo NO terminó. "), std::string::npos) << what << "\n" << screen;
  EXPECT_NE(Row(screen, 11).find(" El diskette no sirve."), std::string::npos) << what;
  EXPECT_NE(Row(screen, 12).find(" Revise el diskette y "), std::string::npos) << what;
  EXPECT_NE(Row(screen, 13).find(" repita el proceso.   "), std::string::npos) << what;
  EXPECT_EQ(screen.find("El respaldo terminó"), std::string::npos) << what;
  EXPECT_EQ(Row(screen, 24).substr(0, 17), " ENTER continuar ") << what;
}

TEST_F(BackupRun, RArchivesTheDataFilesAndWritesThemToDriveA) {
  BuildWithOtherSystems();
  const ProgramRun run = Run(Backup, "{Snap}R{Snap}{Enter}");
  EXPECT_EQ(run.status, 0);

  const std::string here = fs::canonical(data_).string();
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "Z DATOS *.VKM *.DWO *.MRG *.QUE " + here,
                            "Z -D DATOS CHARGE*.QUE DEPT*.QUE FUEL*.QUE ORDER*.QUE TIME*.QUE UBILL*.QUE " + here,
                            "Z -&W A:DATOS DATOS.ZIP " + here,
                            "\\TLQDWO4\\GFEDWO " + here,
                        }));

  // The diskette holds the archive of this backup only (the old one was deleted first), and
  // `unzip` gives back every file of the data directory that the backup is for, byte for byte.
  EXPECT_EQ(ReadWhole(driveA_ / "DATOS.ZIP"), DataFile("DATOS.ZIP"));
  const Files wanted = FilesToBackUp();
  for (const char* kept : {"NOTAS.DWO", "CLIENT.MRG", "cliente.mrg", "VENTAS.QUE", "XCHARGE.QUE", "ARCVKM.VKM"})
    EXPECT_EQ(wanted.count(kept), 1u) << kept;
  EXPECT_EQ(RestoredFromDriveA(), wanted);

  ASSERT_EQ(run.snapshots.size(), 3u);
  const std::string& instructions = run.snapshots[0];
  EXPECT_NE(Row(instructions, 2).find("15-Mar-2024"), std::string::npos);
  EXPECT_NE(Row(instructions, 2).find("SISTEMAS DE OPERACION ZAFRU"), std::string::npos);
  EXPECT_NE(Row(instructions, 3).find("Respaldar"), std::string::npos);
  EXPECT_NE(Row(instructions, 3).find("RESTAURANTE LA PALMA"), std::string::npos);
  EXPECT_NE(Row(instructions, 8).find(" RESPALDO DE ARCHIVOS DE OPERACION    "), std::string::npos);
  EXPECT_NE(Row(instructions, 13).find(" Quite el seguro de protección.       "), std::string::npos);
  EXPECT_NE(Row(instructions, 14).find(" Nadie debe estar en el sistema...    "), std::string::npos);
  EXPECT_EQ(Row(instructions, 24).substr(0, 26), " R respaldar   C cancelar ");

  const std::string& closing = run.snapshots[1];
  EXPECT_NE(Row(closing, 10).find(" El respaldo terminó. "), std::string::npos);
  EXPECT_NE(Row(closing, 13).find(" Fin de proceso Zafru."), std::string::npos);
  EXPECT_EQ(Row(closing, 24).substr(0, 17), " ENTER continuar ");
  EXPECT_EQ(Row(closing, 2).find("Respaldar"), std::string::npos);  // the screen was cleared
}

TEST_F(BackupRun, AnyKeyButRCancelsWithNothingRunOrCopied) {
  const struct {
    const char* program;
    const char* key;
  } cases[] = {
      {Backup, "c"}, {Backup, "C"}, {Backup, "x"}, {Backup, "{Esc}"}, {Backup, "{Enter}"},
      {Backup, "{F1}"}, {"TLQVKM2/BAKJXT", "c"},
  };
  for (const auto& c : cases) {
    BuildWithOtherSystems();
    ClearLogs();
    const ProgramRun run = Run(c.program, std::string("{Snap}") + c.key);
    EXPECT_EQ(run.status, 0) << c.key;
    ASSERT_FALSE(run.snapshots.empty()) << c.key;
    EXPECT_NE(Row(run.snapshots[0], 3).find("Respaldar"), std::string::npos) << c.program;
    EXPECT_EQ(LogLines(), std::vector<std::string>{}) << c.key;
    EXPECT_EQ(DataFile("DATOS.ZIP"), oldArchive_) << c.key;
    EXPECT_FALSE(fs::exists(driveA_ / "DATOS.ZIP")) << c.key;
  }
}

TEST_F(BackupRun, AComputerDateOutOfRangeShowsTheFirstOfJanuary1993) {
  Build();
  for (const char* today : {"13-45-2024", "00-10-2024", "12-32-2024"}) {
    const ProgramRun run = Run(Backup, "{Snap}c", today);
    ASSERT_FALSE(run.snapshots.empty()) << today;
    EXPECT_NE(Row(run.snapshots[0], 2).find("01-Ene-1993"), std::string::npos) << today;
  }
  const ProgramRun run = Run(Backup, "{Snap}c", "07-04-1985");
  EXPECT_NE(Row(run.snapshots[0], 2).find("04-Jul-1985"), std::string::npos);
}

TEST_F(BackupRun, TheDemoDataRestoredWithUnzipIsTheDataDirectoryByteForByte) {
  const std::string command = std::string(VKM_BINARY_DIR) + "/tools/vkm-build-data '" + VKM_SOURCE_DIR +
                              "/tools/demo/demo.txt' '" + data_.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* file : WorkFiles) WriteDataFile(file, std::string("trabajo ") + file);
  WriteDataFile("LEAME.TXT", "no es de los sistemas");
  // No archive of an earlier backup: the DEL finds nothing, which is no failure.
  ASSERT_FALSE(fs::exists(data_ / "DATOS.ZIP"));

  const ProgramRun run = Run(Backup, "R{Snap}{Enter}");
  EXPECT_EQ(run.status, 0);
  ASSERT_GE(run.snapshots.size(), 1u);
  EXPECT_NE(Row(run.snapshots[0], 10).find(" El respaldo terminó. "), std::string::npos) << run.snapshots[0];

  const Files wanted = FilesToBackUp();
  EXPECT_EQ(wanted.count("INSUMDEM.VKM"), 1u);
  EXPECT_EQ(wanted.count("EXIDEM.DWO"), 1u);
  EXPECT_EQ(RestoredFromDriveA(), wanted);
}

// Whatever keeps the archive from reaching the diskette, the five command lines still run in their
// order, and the closing box says that the backup did not end.
TEST_F(BackupRun, ABackupThatDidNotReachTheDisketteIsReportedAsFailed) {
  const std::string here = [&] {
    fs::create_directories(data_);
    return fs::canonical(data_).string();
  }();
  const std::vector<std::string> allLines = {
      "Z DATOS *.VKM *.DWO *.MRG *.QUE " + here,
      "Z -D DATOS CHARGE*.QUE DEPT*.QUE FUEL*.QUE ORDER*.QUE TIME*.QUE UBILL*.QUE " + here,
      "Z -&W A:DATOS DATOS.ZIP " + here,
      "\\TLQDWO4\\GFEDWO " + here,
  };
  const fs::path notADirectory = dir_ / "state-file";
  const struct {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::string> lines;  // what the stand-ins note
  } cases[] = {
      // The diskette takes no byte: its file is the device that is always full.
      {"a full diskette",
       [&] {
         fs::create_directories(driveA_);
         fs::create_symlink("/dev/full", driveA_ / "DATOS.ZIP");
       },
       allLines},
      // Drive A: cannot be reached: its directory would lie under a plain file.
      {"no drive A:",
       [&] {
         std::ofstream(notADirectory) << "no es un directorio";
         ::setenv("XDG_STATE_HOME", notADirectory.c_str(), 1);
       },
       allLines},
      // Drive A: names a diskette's mount point that is not there: nothing may stand in for it.
      {"a diskette drive that is not there",
       [&] { moreSettings_ = {"VKM_DRIVE_A=" + (dir_ / "floppy").string()}; },
       allLines},
      {"no archiver", [&] { fs::remove(root_ / "Z"); }, {allLines.back()}},
  };
  for (const auto& c : cases) {
    BuildWithOtherSystems();
    c.arrange();
    const ProgramRun run = Run(Backup, "R{Snap}{Enter}");
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(LogLines(), c.lines) << c.what;
    EXPECT_NE(DataFile("DATOS.ZIP"), oldArchive_) << c.what;  // the DEL ran
    ASSERT_GE(run.snapshots.size(), 1u) << c.what;
    ExpectFailureBox(run.snapshots[0], c.what);
    EXPECT_FALSE(fs::exists(dir_ / "floppy")) << c.what;
    std::error_code error;
    EXPECT_FALSE(fs::exists(fs::symlink_status(driveA_ / "DATOS.ZIP", error))) << c.what;

    // The next case starts from a sound product tree and drive A:.
    ::setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
    moreSettings_.clear();
    fs::remove(root_ / "Z");
    fs::create_symlink(fs::path(VKM_BUILD_ROOT) / "Z", root_ / "Z");
    fs::remove(driveA_ / "DATOS.ZIP", error);
  }
}

TEST_F(BackupRun, AMissingGeneralFileEndsWithTheMessageBeforeAnythingRuns) {
  for (const char* file : {"TALQUE.VKM", "EMPRESA.VKM", "CONCEPTO.VKM"}) {
    BuildWithOtherSystems();
    ClearLogs();
    fs::remove(data_ / file);
    const ProgramRun run = Run(Backup, "R{Enter}");
    EXPECT_EQ(run.status, 1) << file;
    ASSERT_FALSE(run.snapshots.empty()) << file;
    EXPECT_NE(Row(run.snapshots.back(), 24).find("Error en los datos  53"), std::string::npos) << file;
    EXPECT_EQ(LogLines(), std::vector<std::string>{}) << file;
    EXPECT_TRUE(fs::exists(data_ / "DATOS.ZIP")) << file;
  }
}

}  // namespace
}  // namespace vkm::testing
