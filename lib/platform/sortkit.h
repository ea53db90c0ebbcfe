// The sort kit: sorts a closed file of fixed-length records in place, by the key fields named in
// its control text, and answers a status and the number of records written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vkm {

struct SortKey {
  int start = 1;     // 1-based position in the record
  int length = 0;
  char order = 'A';  // A = ascending
  char type = 'A';   // A = bytes with a-z taken as A-Z, H = bytes as they are
};

// The control text, parsed.
struct SortControl {
  std::string inputFile;
  std::string outputFile;
  int recordLength = 0;
  std::vector<SortKey> keys;
  int selectPosition = 0;  // records whose int16 at this position is 0 are dropped

  static std::optional<SortControl> Parse(std::string_view text);
};

// Status codes other than 0 (sorted).
namespace sortstatus {
inline constexpr int16_t Sorted = 0;
inline constexpr int16_t BadControlText = 1;
inline constexpr int16_t FileMissing = 2;
inline constexpr int16_t BadRecordLength = 3;  // the record length does not divide the file
inline constexpr int16_t NoRoom = 4;           // the result could not be written
inline constexpr int16_t TooManyRecords = 5;   // more than MaxSortRecords records
}  // namespace sortstatus

// The most records the kit sorts: well above the longest list of the system (a point-of-sale list
// of every PLU code holds 99,999 lines).
inline constexpr int32_t MaxSortRecords = 999999;

// Sorts as the control text says; count is the number of records written. The count is held in
// 32 bits: a list of more than 65,535 records is counted as it is, never cut to 16 bits. A failure
// leaves the input file as it was.
void SortFile(std::string_view controlText, int16_t& status, int32_t& count);

// The sort itself on Linux paths (the names of the control text are not used): reads inputPath,
// writes the sorted records to outputPath (which may be the same file) through a file beside it
// that takes its name once complete. Answers the status; count as for SortFile.
int16_t SortFileAtPath(const SortControl& control, const std::string& inputPath,
                       const std::string& outputPath, int32_t& count);

}  // namespace vkm
