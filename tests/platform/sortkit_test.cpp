// The sort kit: control text, key order, the drop rule, the count and the failures.
#include "platform/sortkit.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace vkm {
namespace {

// "2\1\0\0\" + name + "\" + name + "\0\" + n + "\N\N\0\" + keys + "0\Y\D\" + (n - 1) + ...
std::string ControlText(const std::string& name, int length, const std::string& keys) {
  return "2\\1\\0\\0\\" + name + "\\" + name + "\\0\\" + std::to_string(length) + "\\N\\N\\0\\" +
         keys + "0\\Y\\D\\" + std::to_string(length - 1) + "\\2\\I\\E\\0\\0";
}

class SortKitTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "sortkit-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    path_ = directory_ + "/084.VKM";
  }
  void TearDown() override { std::system(("rm -rf '" + directory_ + "'").c_str()); }

  void WriteFile(const std::string& bytes) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string ReadFile() {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> DirectoryEntries() {
    std::vector<std::string> names;
    DIR* dir = opendir(directory_.c_str());
    while (dirent* e = readdir(dir)) {
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    }
    closedir(dir);
    return names;
  }

  // Records of 8 bytes: a 5-byte key, a 1-byte mark to follow a record, the int16 keep flag.
  static std::string Record(const std::string& key, char mark, int16_t keep = 1) {
    std::string r = key;
    r.resize(5, ' ');
    r += mark;
    r += static_cast<char>(keep & 0xFF);
    r += static_cast<char>((keep >> 8) & 0xFF);
    return r;
  }
  // The marks of the file's records, in order.
  std::string Marks() {
    std::string bytes = ReadFile(), marks;
    for (size_t i = 5; i < bytes.size(); i += 8) marks += bytes[i];
    return marks;
  }

  int16_t Sort(const std::string& keys, int32_t& count, int length = 8) {
    const std::optional<SortControl> control = SortControl::Parse(ControlText(path_, length, keys));
    EXPECT_TRUE(control.has_value());
    if (!control) return -1;
    return SortFileAtPath(*control, path_, path_, count);
  }

  std::string directory_;
  std::string path_;
};

TEST(SortControlParse, ConceptListText) {
  const auto control = SortControl::Parse(
      "2\\1\\0\\0\\C:084.VKM\\C:084.VKM\\0\\216\\N\\N\\0\\01\\192\\A\\A\\0\\Y\\D\\215\\2\\I\\E\\0\\0");
  ASSERT_TRUE(control.has_value());
  EXPECT_EQ(control->inputFile, "C:084.VKM");
  EXPECT_EQ(control->outputFile, "C:084.VKM");
  EXPECT_EQ(control->recordLength, 216);
  ASSERT_EQ(control->keys.size(), 1u);
  EXPECT_EQ(control->keys[0].start, 1);
  EXPECT_EQ(control->keys[0].length, 192);
  EXPECT_EQ(control->keys[0].order, 'A');
  EXPECT_EQ(control->keys[0].type, 'A');
  EXPECT_EQ(control->selectPosition, 215);
}

TEST(SortControlParse, TwoKeysAndRawKeys) {
  auto control = SortControl::Parse(ControlText("C:050.VKM", 46, "1\\3\\A\\A\\31\\7\\A\\A\\"));
  ASSERT_TRUE(control.has_value());
  ASSERT_EQ(control->keys.size(), 2u);
  EXPECT_EQ(control->keys[1].start, 31);
  EXPECT_EQ(control->keys[1].length, 7);
  EXPECT_EQ(control->selectPosition, 45);

  control = SortControl::Parse(ControlText("CONC.PLU", 14, "1\\5\\A\\H\\"));
  ASSERT_TRUE(control.has_value());
  EXPECT_EQ(control->keys[0].type, 'H');
  EXPECT_EQ(control->selectPosition, 13);
}

TEST(SortControlParse, RefusesWhatItCannotFollow) {
  const std::string good = ControlText("C:084.VKM", 216, "01\\192\\A\\A\\");
  ASSERT_TRUE(SortControl::Parse(good).has_value());
  const std::string bad[] = {
      "",
      "2\\1\\0\\0\\C:084.VKM\\C:084.VKM\\0\\216\\N\\N\\0\\",     // no keys, no tail
      ControlText("C:084.VKM", 216, ""),                            // no key
      ControlText("C:084.VKM", 216, "01\\217\\A\\A\\"),             // key beyond the record
      ControlText("C:084.VKM", 216, "0\\192\\A\\A\\"),              // key at position 0
      ControlText("C:084.VKM", 216, "01\\192\\D\\A\\"),             // descending
      ControlText("C:084.VKM", 216, "01\\192\\A\\X\\"),             // unknown key type
      ControlText("C:084.VKM", 216, "01\\19x\\A\\A\\"),             // not a number
      ControlText("C:084.VKM", 1, "1\\1\\A\\A\\"),                  // no room for the flag
      ControlText("", 216, "01\\192\\A\\A\\"),                      // no file name
      good + "\\0",                                                 // a field too many
      good.substr(0, good.size() - 2),                              // a field too few
      "3" + good.substr(1),                                         // another kind of run
  };
  for (const std::string& text : bad) EXPECT_FALSE(SortControl::Parse(text).has_value()) << text;
}

TEST_F(SortKitTest, TypeAFoldsOnlyPlainLettersAndKeepsEqualKeysInOrder) {
  // 'ñ' is 0xA4 and 'Ñ' 0xA5, 'é' 0x82 in the code page: they sort by their byte values.
  WriteFile(Record("\xA5", '1') + Record("abc", '2') + Record("_", '3') + Record("ABB", '4') +
            Record("ABC", '5') + Record("\x82", '6') + Record("z", '7') + Record("\xA4", '8') +
            Record("aBc", '9') + Record("Z", 'A'));
  int32_t count = 0;
  EXPECT_EQ(Sort("1\\5\\A\\A\\", count), sortstatus::Sorted);
  EXPECT_EQ(count, 10);
  // "_" (0x5F) comes after the capitals that a to z stand for, and z equals Z.
  EXPECT_EQ(Marks(), "4259" "7A" "3" "6" "8" "1");
}

TEST_F(SortKitTest, TypeHComparesUnsignedBytesAsTheyAre) {
  WriteFile(Record("a", '1') + Record("\xFF", '2') + Record("B", '3') + Record("\x7F", '4') +
            Record("A", '5'));
  int32_t count = 0;
  EXPECT_EQ(Sort("1\\5\\A\\H\\", count), sortstatus::Sorted);
  EXPECT_EQ(Marks(), "53142");
}

TEST_F(SortKitTest, SecondKeyDecidesBetweenEqualFirstKeys) {
  // First key: byte 1; second key: bytes 4-5 (type H); bytes 2-3 play no part.
  WriteFile(Record("bzz20", '1') + Record("aaa30", '2') + Record("Baa10", '3') +
            Record("azz10", '4') + Record("bAA20", '5'));
  int32_t count = 0;
  EXPECT_EQ(Sort("1\\1\\A\\A\\4\\2\\A\\H\\", count), sortstatus::Sorted);
  EXPECT_EQ(Marks(), "42315");
}

TEST_F(SortKitTest, DropsRecordsWhoseFlagIsZero) {
  WriteFile(Record("C", '1', 1) + Record("A", '2', 0) + Record("B", '3', 256) +
            Record("D", '4', 0) + Record("E", '5', -1));
  int32_t count = 0;
  EXPECT_EQ(Sort("1\\5\\A\\A\\", count), sortstatus::Sorted);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Marks(), "315");
}

TEST_F(SortKitTest, EmptyFileGivesStatusAndCountZero) {
  WriteFile("");
  int32_t count = 99;
  EXPECT_EQ(Sort("1\\5\\A\\A\\", count), sortstatus::Sorted);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ReadFile(), "");
}

TEST_F(SortKitTest, FortyThousandRecordsAreCountedAsTheyAre) {
  std::mt19937 random(7);
  std::string bytes;
  for (int i = 0; i < 40000; ++i) {
    std::string key(5, ' ');
    for (char& c : key) c = static_cast<char>('A' + random() % 26);
    bytes += Record(key, static_cast<char>(i % 10 + '0'));
  }
  WriteFile(bytes);
  int32_t count = 0;
  EXPECT_EQ(Sort("1\\5\\A\\A\\", count), sortstatus::Sorted);
  EXPECT_EQ(count, 40000);
  const std::string sorted = ReadFile();
  ASSERT_EQ(sorted.size(), bytes.size());
  for (size_t i = 8; i < sorted.size(); i += 8) {
    ASSERT_LE(sorted.compare(i - 8, 5, sorted, i, 5), 0) << "record " << i / 8;
  }
}

TEST_F(SortKitTest, StableForEqualKeysInALargeFile) {
  // 3000 records with only 3 different keys: within each key, the file order is kept.
  std::string bytes;
  for (int i = 0; i < 3000; ++i) {
    std::string r = Record(std::string(1, "CAB"[i % 3]), ' ');
    r[1] = static_cast<char>(i >> 8);
    r[2] = static_cast<char>(i & 0xFF);
    bytes += r;
  }
  WriteFile(bytes);
  int32_t count = 0;
  EXPECT_EQ(Sort("1\\1\\A\\A\\", count), sortstatus::Sorted);
  const std::string sorted = ReadFile();
  for (size_t i = 8; i < sorted.size(); i += 8) {
    if (sorted[i] != sorted[i - 8]) continue;
    const int before = (static_cast<unsigned char>(sorted[i - 7]) << 8) |
                       static_cast<unsigned char>(sorted[i - 6]);
    const int after =
        (static_cast<unsigned char>(sorted[i + 1]) << 8) | static_cast<unsigned char>(sorted[i + 2]);
    ASSERT_LT(before, after) << "record " << i / 8;
  }
}

TEST_F(SortKitTest, SortFileFindsTheDriveFileWithoutRegardToCase) {
  ASSERT_EQ(setenv("VKM_DRIVE_C", directory_.c_str(), 1), 0);
  WriteFile(Record("b", '1') + Record("A", '2', 0) + Record("a", '3'));
  int16_t status = -1;
  int32_t count = 0;
  SortFile(ControlText("C:084.vkm", 8, "1\\5\\A\\A\\"), status, count);
  EXPECT_EQ(status, sortstatus::Sorted);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Marks(), "31");

  SortFile(ControlText("C:MISSING.VKM", 8, "1\\5\\A\\A\\"), status, count);
  EXPECT_EQ(status, sortstatus::FileMissing);
  SortFile(ControlText("C:..084.VKM", 8, "1\\5\\A\\A\\"), status, count);  // not a plain name
  EXPECT_EQ(status, sortstatus::BadControlText);
  EXPECT_EQ(count, 0);
}

TEST_F(SortKitTest, FailuresAnswerTheirStatusAndLeaveTheFileAsItWas) {
  int32_t count = 5;
  EXPECT_EQ(Sort("1\\5\\A\\A\\", count), sortstatus::FileMissing);
  EXPECT_EQ(count, 0);

  const std::string shortFile = Record("B", '1') + Record("A", '2') + "xyz";
  WriteFile(shortFile);
  EXPECT_EQ(Sort("1\\5\\A\\A\\", count), sortstatus::BadRecordLength);
  EXPECT_EQ(ReadFile(), shortFile);

  int16_t status = 0;
  count = 5;
  SortFile("2\\1\\0\\0\\" + path_, status, count);
  EXPECT_EQ(status, sortstatus::BadControlText);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ReadFile(), shortFile);
}

TEST_F(SortKitTest, EveryPluCodeSortsAndMoreRecordsThanTheKitTakesAreRefused) {
  // 99,999 records of 4 bytes, the key byte descending: more than a 16-bit count holds.
  std::string bytes;
  for (int i = 0; i < 99999; ++i) bytes += {static_cast<char>(255 - i % 256), 'x', '\1', '\0'};
  WriteFile(bytes);
  int32_t count = 0;
  EXPECT_EQ(Sort("1\\1\\A\\H\\", count, 4), sortstatus::Sorted);
  EXPECT_EQ(count, 99999);
  const std::string sorted = ReadFile();
  ASSERT_EQ(sorted.size(), bytes.size());
  for (size_t i = 4; i < sorted.size(); i += 4) {
    ASSERT_LE(static_cast<unsigned char>(sorted[i - 4]), static_cast<unsigned char>(sorted[i]))
        << "record " << i / 4;
  }

  const std::string tooMany(static_cast<size_t>(MaxSortRecords + 1) * 4, '\1');
  WriteFile(tooMany);
  EXPECT_EQ(Sort("1\\1\\A\\A\\", count, 4), sortstatus::TooManyRecords);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(ReadFile() == tooMany);
}

TEST_F(SortKitTest, NoRoomForTheResultLeavesTheFileUntouched) {
  std::string bytes;
  for (int i = 0; i < 2000; ++i) bytes += Record(std::to_string(9999 - i), 'x');
  WriteFile(bytes);

  // The disk takes no more than 4000 bytes of a file: the sorted copy cannot be written.
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 4000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int32_t count = 0;
  const int16_t status = Sort("1\\5\\A\\A\\", count);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(status, sortstatus::NoRoom);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ReadFile(), bytes);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"084.VKM"});  // no temporary left
}

}  // namespace
}  // namespace vkm
