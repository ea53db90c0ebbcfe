// The number text of the BASIC run time: STR$ and PRINT of singles and doubles, the plain
// decimal form of spreadsheet files, PRINT USING pictures and VAL.
#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace vkm {

// STR$: a leading blank for positive numbers (or "-"), 7 significant digits for a single and 16
// for a double, no leading zero (".5"), exponent form where BASIC uses it ("1E+07").
std::string StrSingle(float value);
std::string StrDouble(double value);

// PRINT of a number: STR$ followed by one blank.
std::string PrintSingle(float value);
std::string PrintDouble(double value);

// A number item of a spreadsheet file: the STR$ digits, always in plain decimal (no exponent at
// any magnitude: .06286563216930677, 10000000000000000), without a leading blank; -0 is "0".
std::string WriteSingle(float value);
std::string WriteDouble(double value);

// PRINT USING with a numeric picture of "#", "." and "," (for example "#,###,###.####"): rounds
// half up to the picture's decimals; a value too wide for the picture gets "%" before it. Text
// before and after the field is copied as it stands ("###.##%"); output stops before a second
// field of the picture, as it does when a statement has fewer values than fields.
std::string PrintUsing(std::string_view picture, double value);
// A single is taken to its own 7 digits first, so a typed 12.45 prints 12.5 with "###.#", as the
// spreadsheet's 12.45 says, and not 12.4 from the binary value just below 12.45.
std::string PrintUsing(std::string_view picture, float value);
template <std::integral T>
std::string PrintUsing(std::string_view picture, T value) {
  return PrintUsing(picture, static_cast<double>(value));
}

// One value of a PRINT USING statement: a single keeps its single rounding.
struct UsingValue {
  double value;
  bool single;
  template <typename T>
    requires std::is_arithmetic_v<T>
  UsingValue(T v) : value(static_cast<double>(v)), single(std::is_same_v<T, float>) {}
};

// PRINT USING of several values: each fills the next field of the picture, with the text between
// the fields copied ("UH:###.##%   IND:###.##%   GPO: "); the picture starts over when the values
// outnumber its fields, and output stops before the first field left without a value.
std::string PrintUsing(std::string_view picture, std::initializer_list<UsingValue> values);
// The same appended to `text`, for a printed line built without a text per number.
void AppendPrintUsing(std::string& text, std::string_view picture,
                      std::initializer_list<UsingValue> values);

// A PRINT USING picture with its first field found once: a report's fixed pictures, printed on
// line after line, are prepared once and kept.
class UsingPicture {
 public:
  // One numeric field of a picture.
  struct Field {
    std::size_t begin = 0, end = 0;  // the field within the picture
    int wholePositions = 0;          // "#" and "," left of the point
    bool commas = false;
    bool point = false;
    int decimals = 0;
  };

  UsingPicture() = default;
  explicit UsingPicture(std::string_view picture);

  std::string_view text() const { return picture_; }
  // Whether the picture has a field at all, the first one, and where the text after it stops
  // (before a second field).
  bool found() const { return found_; }
  const Field& first() const { return first_; }
  std::size_t stop() const { return stop_; }

 private:
  std::string picture_;
  bool found_ = false;
  Field first_;
  std::size_t stop_ = 0;
};

// PRINT USING of one value in a prepared picture, appended to `text`: the same text as with the
// picture's own text.
void AppendPrintUsing(std::string& text, const UsingPicture& picture, UsingValue value);

// VAL: the number at the start of the text (blanks skipped), 0 when there is none.
double Val(std::string_view text);

}  // namespace vkm
