#include "plulink.h"

#include <algorithm>
#include <array>

#include "data/catalog.h"
#include "data/codes.h"
#include "data/params.h"
#include "data/workfiles.h"
#include "data/workindex.h"
#include "platform/console.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/program.h"
#include "platform/sortkit.h"

namespace vkm {

namespace {

constexpr int IndexEntryLength = PluIndexEntry::Length;

// Data file 4, the concept file, as the parameter record names it (12 characters).
std::string ConceptFileName() { return std::string(Params.dataFileName(4)); }

void ParkCursor() {
  Locate(23, 2);
  Print("", true);
}

void IndexStatus(std::string_view text) {
  Color(15, 7);
  Locate(24, 1);
  Print(std::string(80, ' '));
  ParkCursor();
  Locate(24, 1);
  Print(text);
  ParkCursor();
}

}  // namespace

std::string PluLinkFileName() {
  const std::string name = ConceptFileName();
  return name.substr(0, 2) + "LCC" + name.substr(5, 7);
}

std::string PluIndexFileName() {
  const std::string name = ConceptFileName();
  return "C:PLC" + name.substr(5, 4) + "MRG";
}

std::string PluRecipeLink::linkedPlu() const {
  std::string plu(Text(1, 5));
  std::replace(plu.begin(), plu.end(), '\0', ' ');
  return plu;
}

void OpenPluLinkFile() { OpenRandom(fileno::PluLinks, PluLinkFileName(), PluRecipeLink::Length); }

std::string ReadLinkedPlu(long conceptRecord) {
  PluRecipeLink link;
  GetRecord(fileno::PluLinks, conceptRecord, link.bytes());
  return link.linkedPlu();
}

void WriteLinkedPlu(long conceptRecord, std::string_view plu) {
  PluRecipeLink link;
  LockRecord(fileno::PluLinks, conceptRecord);
  GetRecord(fileno::PluLinks, conceptRecord, link.bytes());
  link.setLinkedPlu(plu);
  PutRecord(fileno::PluLinks, conceptRecord, link.bytes());
  UnlockRecord(fileno::PluLinks, conceptRecord);
}

void OpenPluIndex() { OpenRandom(fileno::PluIndex, PluIndexFileName(), IndexEntryLength); }

long BuildPluIndex() {
  IndexStatus(" Creando indice PLU-CONCEPTO, favor de esperar...");
  // Emptied the way the work files are: opened (so it exists), closed, deleted, opened again.
  CloseFile(fileno::PluIndex);
  OpenPluIndex();
  CloseFile(fileno::PluIndex);
  Kill(PluIndexFileName());
  OpenPluIndex();

  long count = 0;
  const long total = static_cast<long>(Params.groups(kind::Concept)) * Params.itemsPerGroup(kind::Concept);
  PluIndexEntry entry;
  for (long r = 1; r <= total; ++r) {
    const bool found = ReadConceptRecord(r);
    Color(15, 7);
    Locate(24, 70);
    Print(PrintUsing("###.##%", static_cast<double>(r) * 100.0 / static_cast<double>(total)));
    ParkCursor();
    // Records beyond the end of the concept file read as empty slots as well.
    if (!found || ConceptBuffer.isEmpty()) continue;
    const std::string plu = ReadLinkedPlu(r);
    if (plu == "     ") continue;
    ++count;
    Locate(24, 59);
    Print(PrintUsing("#####", count));
    ParkCursor();
    entry.set(plu, ConceptBuffer.code(), r);
    PutRecord(fileno::PluIndex, count, entry.bytes());
  }

  IndexStatus(" Ordenando indice PLU-CONCEPTO, favor de esperar...");
  CloseFile(fileno::PluIndex);
  static constexpr std::array<SortKeyText, 1> keys = {{{"1", "5", 'A', 'H'}}};
  const std::string name = PluIndexFileName();
  int16_t status = 0;
  int32_t sorted = 0;  // the count of the kit, not used further
  SortFile(SortSpec(name, name, IndexEntryLength, keys), status, sorted);
  if (status != 0) {
    Print("", true);
    Print(std::string(PluIndexSortFailureText) + PrintSingle(static_cast<float>(status)), true);
    CloseAllFiles();
    EndProgram(ExitFatal);
  }
  OpenPluIndex();
  return count;
}

bool FindPluInIndex(std::string_view plu, long count, PluIndexEntry& entry, long& mid) {
  long lo = 1;
  long hi = count;
  while (hi >= lo) {
    mid = (lo + hi) / 2;
    GetRecord(fileno::PluIndex, mid, entry.bytes());
    const std::string_view probed = entry.plu();
    if (probed == plu) return true;
    if (plu < probed) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return false;
}

PluPickAnswer RunPluPickList(int row, int column) {
  const std::string name = WorkFileName(requestfile::PluLookup);
  PluLookupRequest request;
  OpenRandom(fileno::Request, name, PluLookupRequest::Length);
  request.setRow(static_cast<int16_t>(row));
  request.setColumn(static_cast<int16_t>(column));
  request.setPlu("");
  request.setName("");
  request.setStatus(0);
  PutRecord(fileno::Request, 1, request.bytes());
  CloseFile(fileno::Request);

  ChildStart(PluPickListProgram);

  OpenRandom(fileno::Request, name, PluLookupRequest::Length);
  GetRecord(fileno::Request, 1, request.bytes());
  CloseFile(fileno::Request);
  PluPickAnswer answer;
  answer.status = request.status();
  answer.plu = std::string(request.plu());
  answer.name = std::string(request.name());
  return answer;
}

}  // namespace vkm
