#include "data/workindex.h"

#include <array>

#include "data/params.h"
#include "data/workfiles.h"
#include "platform/console.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/sortkit.h"

namespace vkm {

namespace {

constexpr std::array<SortKeyText, 2> MenuOptionKeys = {{{"1", "3", 'A', 'A'}, {"31", "7", 'A', 'A'}}};
constexpr std::array<SortKeyText, 1> IngredientKeys = {{{"01", "45", 'A', 'A'}}};
constexpr std::array<SortKeyText, 1> SuperBasicKeys = {{{"01", "38", 'A', 'A'}}};
constexpr std::array<SortKeyText, 1> DescriptionKeys = {{{"01", "192", 'A', 'A'}}};
constexpr std::array<SortKeyText, 1> PluKeys = {{{"01", "05", 'A', 'A'}}};
constexpr std::array<SortKeyText, 1> PluLookupKeys = {{{"25", "05", 'A', 'A'}}};

const std::array<WorkFileInfo, 15> Table = {{
    {workfile::MenuOptions, 46, MenuOptionKeys},
    {workfile::IngredientList, 84, IngredientKeys},
    {workfile::SuperBasicList, 61, SuperBasicKeys},
    {workfile::BreakdownLines, 70, {}},
    {workfile::Analytic, 216, DescriptionKeys},
    {workfile::Margins, 224, DescriptionKeys},
    {workfile::IdealPrices, 232, DescriptionKeys},
    {workfile::DirectCosts, 232, DescriptionKeys},
    {workfile::ByComponent, 224, DescriptionKeys},
    {workfile::PricesByType, 225, DescriptionKeys},
    {workfile::PluList, 96, PluKeys},
    {workfile::PluRecipes, 168, PluKeys},
    {workfile::PriceSimulation, 224, DescriptionKeys},
    {workfile::RecipesToVerify, 232, DescriptionKeys},
    {workfile::PluLookupList, 47, PluLookupKeys},
}};

const WorkFileInfo& Lookup(std::string_view code) {
  const WorkFileInfo* info = FindWorkFile(code);
  if (!info) RaiseFailure(failure::BadFileName, std::source_location::current());
  return info ? *info : Table[4];
}

}  // namespace

std::span<const WorkFileInfo> WorkFiles() { return Table; }

const WorkFileInfo* FindWorkFile(std::string_view code) {
  for (const WorkFileInfo& f : Table) {
    if (f.code == code) return &f;
  }
  return nullptr;
}

std::string SortSpec(std::string_view inputFile, std::string_view outputFile, int recordLength,
                     std::span<const SortKeyText> keys) {
  std::string s = "2\\1\\0\\0\\";
  s += inputFile;
  s += "\\";
  s += outputFile;
  s += "\\0\\" + std::to_string(recordLength) + "\\N\\N\\0\\";
  for (const SortKeyText& k : keys) {
    s += std::string(k.start) + "\\" + std::string(k.length) + "\\" + k.order + "\\" + k.type + "\\";
  }
  s += "0\\Y\\D\\" + std::to_string(recordLength - 1) + "\\2\\I\\E\\0\\0";
  return s;
}

std::string WorkFileSortSpec(const WorkFileInfo& file) {
  std::string name = WorkFileName(file.code);
  return SortSpec(name, name, file.recordLength, file.keys);
}

void OpenWorkFile(std::string_view code, int fileNumber) {
  OpenRandom(fileNumber, WorkFileName(code), Lookup(code).recordLength);
}

void OpenEmptyWorkFile(std::string_view code, int fileNumber) {
  const std::string name = WorkFileName(code);
  const int length = Lookup(code).recordLength;
  CloseFile(fileNumber);  // the last pass may have left it open
  OpenRandom(fileNumber, name, length);
  CloseFile(fileNumber);
  Kill(name);
  OpenRandom(fileNumber, name, length);
}

long SortWorkFile(std::string_view code, int fileNumber, std::string_view failureText) {
  const WorkFileInfo& file = Lookup(code);
  const std::string spec = WorkFileSortSpec(file);
  CloseFile(fileNumber);
  int16_t status = 0;
  int32_t count = 0;
  SortFile(spec, status, count);
  const long records = count;
  if (status != 0) {
    Print("", true);
    Print(std::string(failureText) + PrintSingle(static_cast<float>(status)), true);
    CloseAllFiles();
    EndProgram(ExitFatal);
  }
  OpenRandom(fileNumber, WorkFileName(code), file.recordLength);
  return records;
}

void OpenIndexWorkFile(std::string_view code) { OpenWorkFile(code, fileno::IndexWork); }

long SortIndexWorkFile(std::string_view code) { return SortWorkFile(code, fileno::IndexWork); }

}  // namespace vkm
