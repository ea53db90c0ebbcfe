// BAKJXT: the diskette backup of the data files of the whole family of systems. One instruction
// screen, "R" to go on or any other key to cancel; then the archiver puts the files of the data
// directory into "DATOS.ZIP" and writes it across diskettes in drive A:, and a closing box waits
// for a key. The closing box says the backup ended only when every archive step did; otherwise a
// box of the same size says that the diskettes hold no usable copy.
#include <array>
#include <string>
#include <string_view>

#include "data/params.h"
#include "menus/GeneralFiles.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "screen/dates.h"
#include "screen/errorhandler.h"
#include "screen/frame.h"

namespace vkm {
namespace {

constexpr int NamesFile = 6;

// What the status of a command line says about the copy on the diskettes.
enum class Outcome {
  Ignored,   // nothing
  Deletion,  // a failure, unless there was no file to delete
  Archiver,  // a failure unless 0 (a missing archiver too)
};

struct BackupStep {
  std::string_view commandLine;
  Outcome outcome;
};

// The command lines of the backup, run in this order from the data directory, every one of them
// whatever the others answered.
constexpr std::array<BackupStep, 5> BackupCommands = {{
    // An old archive that stayed would bring its entries onto the diskettes.
    {"DEL DATOS.ZIP", Outcome::Deletion},
    {"Z DATOS *.VKM *.DWO *.MRG *.QUE", Outcome::Archiver},
    // The work files of the purchasing and point-of-sale side are taken out of the archive again.
    {"Z -D DATOS CHARGE*.QUE DEPT*.QUE FUEL*.QUE ORDER*.QUE TIME*.QUE UBILL*.QUE", Outcome::Archiver},
    {"Z -&W A:DATOS DATOS.ZIP", Outcome::Archiver},
    {"\\TLQDWO4\\GFEDWO", Outcome::Ignored},
}};

bool StepFailed(Outcome outcome, int status) {
  switch (outcome) {
    case Outcome::Ignored: return false;
    case Outcome::Deletion: return status != 0 && status != DeleteFileNotFound;
    case Outcome::Archiver: return status != 0;
  }
  return true;
}

// Runs the five command lines; answers whether the diskettes hold the copy.
bool RunBackupCommands() {
  bool copied = true;
  for (const BackupStep& step : BackupCommands) {
    if (StepFailed(step.outcome, ChildStartStatus(step.commandLine))) copied = false;
  }
  return copied;
}

void PrintAt(int row, int column, std::string_view text) {
  Locate(row, column);
  Print(text);
}

// The six general files, opened as the shell opens them; answers the company name.
std::string OpenGeneralFiles() { return CompanyNameOf(OpenGeneralFiles(ReadGeneralFileNames(NamesFile))); }

// The computer's date "mm-dd-yyyy" as yymmdd; a date out of range is taken as 1 January 1993.
std::string HeaderDate() {
  const std::string today = DateText();
  std::string date = today.size() >= 10 ? today.substr(8, 2) + today.substr(0, 2) + today.substr(3, 2)
                                        : std::string();
  if (ValidateDateRanges(date).flag != 0) date = "930101";
  return date;
}

void DrawInstructions(const std::string& company) {
  const std::string date = HeaderDate();
  std::string year = date.substr(0, 2);
  DrawScreenFrame();
  DrawScreenHeader("SISTEMAS DE OPERACION ZAFRU"_cp, "Respaldar"_cp, company, date.substr(4, 2),
                   MonthAbbrev(date), year);
  DrawSunkenBox(7, 20, 7, 38);
  static constexpr std::array<const char*, 7> lines = {
      " RESPALDO DE ARCHIVOS DE OPERACION    ",
      " Este proceso respalda en diskettes   ",
      " los archivos de Costos, Inventarios, ",
      " Compras e Interfase Zafru.           ",
      " Inserte diskettes preformateados.    ",
      " Quite el seguro de protección.       ",
      " Nadie debe estar en el sistema...    ",
  };
  Color(15, 7);
  for (std::size_t i = 0; i < lines.size(); ++i) PrintAt(8 + static_cast<int>(i), 21, ToCp437(lines[i]));
  Color(1, 7);
  PrintAt(8, 22, "RESPALDO DE ARCHIVOS DE OPERACION");
  Color(4, 7);
  PrintAt(14, 22, "Nadie debe estar en el sistema...");
}

void BeepSixTimes() {
  for (int i = 0; i < 6; ++i) Beep();
}

// A one-key answer on row 24: the text at column 2, its key letters in 16,15, the answer cell.
std::string AskOnRow24(std::string_view text, std::initializer_list<std::pair<int, std::string_view>> keys,
                       int cell) {
  Color(15, 7);
  PrintAt(24, 1, std::string(80, ' '));
  PrintAt(24, 2, text);
  Color(16, 15);
  for (const auto& [column, letters] : keys) PrintAt(24, column, letters);
  Color(15, 1);
  PrintAt(24, cell, " ");
  Color(15, 7);
  Locate(24, cell);
  const std::string typed = InputKeys(1);
  PrintAt(24, 1, std::string(80, ' '));
  return typed;
}

// The closing box, or in its place the box of a backup that did not reach the diskettes.
void ShowClosingBox(bool copied) {
  Color(15, 7);
  Cls();
  DrawRaisedBox(1, 1, 21, 78);
  DrawSunkenBox(9, 26, 4, 22);
  Color(15, 7);
  if (copied) {
    PrintAt(10, 27, " El respaldo terminó. "_cp);
    PrintAt(11, 27, " Retire el diskette y ");
    PrintAt(12, 27, " pegue una etiqueta.  ");
    PrintAt(13, 27, " Fin de proceso Zafru.");
    Color(4, 7);
    PrintAt(13, 28, "Fin de proceso");
    return;
  }
  PrintAt(10, 27, " Respaldo NO terminó. "_cp);
  PrintAt(11, 27, " El diskette no sirve.");
  PrintAt(12, 27, " Revise el diskette y ");
  PrintAt(13, 27, " repita el proceso.   ");
  Color(4, 7);
  PrintAt(10, 37, "NO terminó"_cp);
}

void Backup() {
  const std::string company = OpenGeneralFiles();
  DrawInstructions(company);
  BeepSixTimes();
  const std::string answer = AskOnRow24("R respaldar   C cancelar ", {{2, "R"}, {16, "C"}}, 27);
  Color(7, 0);
  if (answer != "R" && answer != "r") {
    CloseAllFiles();
    return;
  }
  CloseAllFiles();
  const bool copied = RunBackupCommands();
  ShowClosingBox(copied);
  BeepSixTimes();
  AskOnRow24("ENTER continuar ", {{2, "ENTER"}}, 18);
  CloseAllFiles();
}

}  // namespace
}  // namespace vkm

int main() {
  return vkm::RunProgram([] {
    // A missing or damaged general file ends the backup with the message and a key, instead of
    // a text that the shell's screen hides at once.
    vkm::InstallRuntimeErrorHandler();
    vkm::Backup();
  });
}
