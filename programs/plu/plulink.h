// The PLU link file (record n holds the PLU of concept record n), the sorted PLU index of
// (PLU, concept) pairs, and the PLU look-up request through which a program asks the PLU pick
// list for a PLU.
#pragma once

#include <string>
#include <string_view>

#include "data/record.h"
#include "plufile.h"

namespace vkm {

// Characters 1-2 of the concept file's name + "LCC" + characters 6-12 of it.
std::string PluLinkFileName();

// One record of the link file, 941 bytes. Only positions 1-5 belong to this system; the rest
// belongs to the point-of-sale side and goes back to the file as it came.
class PluRecipeLink : public FixedRecord<941> {
 public:
  // The linked PLU, five blanks when none. A record that was never written reads as zero bytes,
  // and those are blanks here too.
  std::string linkedPlu() const;
  void setLinkedPlu(std::string_view plu) { SetText(1, 5, plu); }
};

// Opens (and so creates when missing) the link file under file number PluLinks.
void OpenPluLinkFile();
// Positions 1-5 of link record `conceptRecord`, as linkedPlu() gives them.
std::string ReadLinkedPlu(long conceptRecord);
// Writes positions 1-5 of link record `conceptRecord` (the PLU blank-padded to 5): the record is
// locked, read again and written back with only those bytes changed, so whatever another
// workstation wrote into the rest of it stays. A lock held elsewhere is failure 70 ("pd..." and a
// retry).
void WriteLinkedPlu(long conceptRecord, std::string_view plu);

// "C:" + "PLC" + characters 6-9 of the concept file's name + "MRG". The index is derived and
// rebuilt by every list of the PLU-to-recipe catalogue, so it lives on the workstation's drive C:
// like the work files: two workstations over one data directory never rebuild one index.
std::string PluIndexFileName();

// One entry of the PLU index, 18 bytes: the PLU, the concept code, the concept record number and
// a trailing 1. The record number is held in 32 bits: a concept file of up to 99 groups of 9,999
// has records far beyond 65,535, and every one of them must come back as itself. The trailing 1
// is what the sort's selection clause looks at, so that no entry is dropped: a 2-byte half of the
// record number can be 0 (the low half of 65,536, the high half of every number below it).
class PluIndexEntry : public FixedRecord<18> {
 public:
  std::string_view plu() const { return Text(1, 5); }
  std::string_view conceptCode() const { return Text(6, 7); }
  long conceptRecord() const { return Int32(13); }
  void set(std::string_view plu, std::string_view code, long record) {
    SetText(1, 5, plu);
    SetText(6, 7, code);
    SetInt32(13, static_cast<int32_t>(record));
    SetInt16(17, 1);
  }
};

// Opens the index under file number PluIndex.
void OpenPluIndex();

// The sort failure of the index; the status follows it.
inline constexpr std::string_view PluIndexSortFailureText =
    "*** ERROR AL ORDENAR ARCHIVO INDICE PLU/CONCEPTO...VERFIFIQUE QUE HAYA ESPACIO SUFICIENTE";

// Rebuilds the index from the concept file (open under its number) and the link file (open):
// one entry for every concept that is not an empty slot and holds a PLU, in record order, then
// sorted on the PLU. Shows its progress on row 24. Answers the number of entries. A sort failure
// shows the message and the status and ends the program.
long BuildPluIndex();

// Binary search of the first `count` entries for `plu` (compared byte by byte; a text that is a
// prefix of the other is the lower). `entry` holds the entry last read and `mid` the last place
// probed; both keep their values when nothing is probed (count 0). Answers whether it was found.
bool FindPluInIndex(std::string_view plu, long count, PluIndexEntry& entry, long& mid);

// Record 1 of "C:056" + suffix, 35 bytes.
class PluLookupRequest : public FixedRecord<35> {
 public:
  int16_t row() const { return Int16(1); }
  int16_t column() const { return Int16(3); }
  std::string_view plu() const { return Text(5, 5); }
  std::string_view name() const { return Text(10, 24); }
  int16_t status() const { return Int16(34); }  // 1 = a PLU was chosen

  void setRow(int16_t r) { SetInt16(1, r); }
  void setColumn(int16_t c) { SetInt16(3, c); }
  void setPlu(std::string_view p) { SetText(5, 5, p); }
  void setName(std::string_view n) { SetText(10, 24, n); }
  void setStatus(int16_t s) { SetInt16(34, s); }
};

inline constexpr std::string_view PluPickListProgram = "\\TLQVKM4\\YIPVKM";

struct PluPickAnswer {
  int status = 0;    // 1 = chosen
  std::string plu;   // 5 characters
  std::string name;  // 24 characters
};

// Writes the request (the row and column of the caller's PLU name field, blank PLU and name,
// status 0), child-starts the PLU pick list and reads its answer back.
PluPickAnswer RunPluPickList(int row, int column);

}  // namespace vkm
