// The number text of the BASIC run time.
//
// The rules settled here (every report, list and spreadsheet file depends on them):
//
// STR$ / PRINT
//   - A single is rounded to 7 significant digits, half up on the exact binary value; a double
//     is written with the fewest digits that give it back exactly when that takes at most 16,
//     else rounded to 16 the same way (8.7 stays 8.7, 1/3 gives .3333333333333333); trailing
//     zeros are dropped.
//   - Fixed notation is used when the rounded digits can be written without an exponent in no
//     more digit positions than the precision allows: the decimal exponent (scientific form
//     d.ddd x 10^e) is at most 6 (15 for a double) and the number of places after the point,
//     leading zeros included, is at most 7 (16). So 1234567 gives " 1234567", 12345678 gives
//     " 1.234568E+07", 1E+07 " 1E+07", .0001 " .0001", 1E-07 " .0000001", 1E-08 " 1E-08",
//     1.5E-07 " 1.5E-07"; for doubles 1/3 gives " .3333333333333333" and 1D+16 " 1D+16".
//   - The exponent form is the first digit, a point and the other digits when there are any, "E"
//     for a single or "D" for a double, the sign and at least two exponent digits.
//   - No zero before the point (".5"); a blank before a number >= 0 and "-" before a negative
//     one; 0 and -0 are " 0". PRINT adds one blank after the number.
//
// Spreadsheet items (WriteSingle, WriteDouble)
//   - The same digits as STR$ (7 for a single, up to 16 for a double), but never an exponent: a
//     spreadsheet reads "6.286563216930677D-02" as text and leaves it out of its sums. So
//     .06286563216930677, .00000001 for 1E-08, 12345680 for the single 12345678 and every digit
//     before the point of a large double (1D+16 is 10000000000000000).
//   - No blank before the number, "-" before a negative one, no zero before the point; 0 and -0
//     are "0".
//   - Infinities and NaNs never come out of the system's arithmetic; a damaged stored value that
//     holds one is shown as "INF" or "NAN" with its sign position, so it stands out.
//
// PRINT USING
//   - A numeric field is a run of "#" with "," anywhere left of the point and at most one ".";
//     text before and after the field is copied as it stands ("###.##%", "HOJA: ###").
//   - Every "#" and "," left of the point is one position; a "," there asks for a comma between
//     every three digits of the whole part. A negative number needs one position for its "-".
//   - The value is first taken to the 15 significant digits a double carries reliably (7 for a
//     single, the digits its STR$ and spreadsheet item show), then rounded half up (away from
//     zero) to the field's decimals. Amounts of the system are
//     decimal results (rounded to 2 or 4 decimals), so 2.675 with "#.##" prints 2.68, 99.995
//     with "##.##" does not fit and prints %100.00, and the same amount reached by two
//     computations that differ in the last binary digit prints the same digits. Rounding the
//     binary value itself would print 2.67 for 2.675 (stored as 2.67499999999999982) while the
//     spreadsheet row shows 2.675.
//   - A zero whole part is printed as "0" when the field has a position left for it (".50" for
//     ".##", "0.50" for "#.##", "-.50" for "#.##" and -.5).
//   - A rounded result of zero has no sign ("0.00", never "-0.00").
//   - A number too wide for the field is printed in full after a "%", with the field's decimals
//     and commas.
//   - Several values fill the fields of the picture in turn, the text between them copied; after
//     the last value the text up to the next field (or the end) is copied and output stops there.
//     More values than fields start the picture over.
//
// VAL
//   - Blanks, tabs and line feeds are skipped wherever they stand; then an optional sign, digits
//     with at most one point, and an optional exponent ("E" or "D", optional sign, digits). The
//     number ends at the first other character; no digits at all give 0. A value beyond the range
//     of a double gives the largest double of its sign.
#include "platform/numtext.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vkm {

namespace {

// A non-negative decimal number: 0.d1d2...dk x 10^pointPos; digits has no leading or trailing
// zeros and is empty for zero.
struct Decimal {
  std::string digits;
  int pointPos = 0;
};

// The first `count` significant digits of |value| (> 0, finite) as printf gives them, correctly
// rounded, and the decimal exponent of the first digit.
void ScientificDigits(double value, int count, std::string& digits, int& exponent) {
  // Up to 767 significant digits make any double exact; 1100 leaves room for the exponent.
  static thread_local char buffer[1200];
  // std::to_chars gives the same exact digits as printf's "%.*e", several times faster.
  auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value,
                              std::chars_format::scientific, count - 1);
  *result.ptr = '\0';
  digits.clear();
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  }
  exponent = std::atoi(p + 1);
}

void StripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.pointPos = 0;
}

// Adds one unit in the last place of `digits` (a string of decimal digits); true when it carried
// out of the first digit (the string then becomes "1" followed by zeros, one digit longer).
bool IncrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// |value| rounded half up to `significant` digits, using its exact binary value.
Decimal RoundSignificant(double value, int significant) {
  Decimal d;
  value = std::fabs(value);
  if (value == 0 || !std::isfinite(value)) return d;
  constexpr int extra = 30;
  std::string digits;
  int exponent = 0;
  ScientificDigits(value, significant + extra, digits, exponent);
  // Half up: the digit after the last kept one decides. printf rounds its last digit, so a tail
  // shown as "5000..." may stand for 4999...; only then is the exact expansion needed.
  if (digits[significant] == '5' &&
      digits.find_first_not_of('0', significant + 1) == std::string::npos) {
    ScientificDigits(value, 1100, digits, exponent);
  }
  const bool up = digits[significant] >= '5';
  digits.resize(significant);
  if (up && IncrementDigits(digits)) {
    digits.pop_back();
    ++exponent;
  }
  d.digits = digits;
  d.pointPos = exponent + 1;
  StripTrailingZeros(d);
  return d;
}

std::string ExponentText(char letter, int exponent) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%c%c%02d", letter, exponent < 0 ? '-' : '+',
                exponent < 0 ? -exponent : exponent);
  return buffer;
}

// The fewest significant digits that give |value| back exactly (> 0, finite); none when that
// takes more than `limit` digits.
bool ShortestDigits(double value, int limit, Decimal& d) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value),
                              std::chars_format::scientific);
  *result.ptr = '\0';
  std::string digits;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  }
  if (static_cast<int>(digits.size()) > limit) return false;
  d.digits = digits;
  d.pointPos = std::atoi(p + 1) + 1;
  StripTrailingZeros(d);
  return true;
}

// The significant digits of |value| (finite): a double shows as many digits as it needs, up to
// 16: an amount rounded to cents is 8.7, not the 8.699999999999999 of its binary value; a single
// is rounded to its 7 digits.
Decimal NumberDigits(double value, int precision) {
  Decimal d;
  if (precision < 16 || value == 0 || !ShortestDigits(value, precision, d)) {
    d = RoundSignificant(value, precision);
  }
  return d;
}

// d (not zero) without an exponent: no zero before the point, zeros up to the point of a whole
// number.
std::string FixedText(const std::string& sign, const Decimal& d) {
  const int k = static_cast<int>(d.digits.size());
  const int p = d.pointPos;
  if (p <= 0) return sign + "." + std::string(-p, '0') + d.digits;
  if (p < k) return sign + d.digits.substr(0, p) + "." + d.digits.substr(p);
  return sign + d.digits + std::string(p - k, '0');
}

std::string StrNumber(double value, int precision, char exponentLetter) {
  const std::string sign = std::signbit(value) && value != 0 ? "-" : " ";
  if (std::isnan(value)) return sign + "NAN";
  if (std::isinf(value)) return sign + "INF";
  const Decimal d = NumberDigits(value, precision);
  if (d.digits.empty()) return " 0";
  const int k = static_cast<int>(d.digits.size());
  const int p = d.pointPos;
  const int places = k - p;
  if (p <= precision && places <= precision) return FixedText(sign, d);
  std::string text = sign + d.digits.substr(0, 1);
  if (k > 1) text += "." + d.digits.substr(1);
  return text + ExponentText(exponentLetter, p - 1);
}

// The spreadsheet form: the digits of STR$, always without an exponent, no blank before them.
std::string PlainNumber(double value, int precision) {
  const std::string sign = std::signbit(value) && value != 0 ? "-" : "";
  if (std::isnan(value)) return sign + "NAN";
  if (std::isinf(value)) return sign + "INF";
  const Decimal d = NumberDigits(value, precision);
  return d.digits.empty() ? "0" : FixedText(sign, d);
}

using Field = UsingPicture::Field;

// Finds the first numeric field of the picture at or after `from`; false when there is none.
bool FindField(std::string_view picture, size_t from, Field& field) {
  // Counted in locals: the picture's bytes could alias `field` for the compiler.
  const char* text = picture.data();
  const size_t size = picture.size();
  size_t i = from;
  for (; i < size; ++i) {
    if (text[i] == '#') break;
    if (text[i] == '.' && i + 1 < size && text[i + 1] == '#') break;
  }
  field = Field{};
  if (i == size) return false;
  const size_t begin = i;
  bool commas = false;
  for (; i < size && (text[i] == '#' || text[i] == ','); ++i) {
    if (text[i] == ',') commas = true;
  }
  const int wholePositions = static_cast<int>(i - begin);
  bool point = false;
  int decimals = 0;
  if (i < size && text[i] == '.') {
    point = true;
    const size_t first = ++i;
    while (i < size && text[i] == '#') ++i;
    decimals = static_cast<int>(i - first);
  }
  field.begin = begin;
  field.end = i;
  field.wholePositions = wholePositions;
  field.commas = commas;
  field.point = point;
  field.decimals = decimals;
  return true;
}

// The digits of a PRINT USING value, held without allocating: 0.d1d2...dk x 10^pointPos, no
// leading zeros, none for zero.
struct UsingDigits {
  char digits[24];
  int count = 0;
  int pointPos = 0;

  void StripTrailingZeros() {
    while (count > 0 && digits[count - 1] == '0') --count;
    if (count == 0) pointPos = 0;
  }
};

// The digits and decimal exponent of std::to_chars's scientific form ("d.ddde+xx"); false when
// there are too many digits to hold.
bool ReadScientific(const char* text, const char* end, UsingDigits& d, int& exponent) {
  int count = 0;  // kept apart from d, which the digit stores could alias
  const char* p = text;
  for (; p < end && *p != 'e'; ++p) {
    if (*p == '.') continue;
    if (count == static_cast<int>(sizeof d.digits)) return false;
    d.digits[count++] = *p;
  }
  d.count = count;
  if (p + 2 >= end) return false;
  int value = 0;
  for (const char* e = p + 2; e < end; ++e) value = value * 10 + (*e - '0');
  exponent = p[1] == '-' ? -value : value;
  return true;
}

// Adds one unit in the last of the `count` digits; true when it carried out of the first digit,
// which leaves "1" and zeros.
bool IncrementDigits(char* digits, int count) {
  for (int i = count; i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits[0] = '1';
  return true;
}

// RoundSignificant for the few digits a picture takes (7 for a single, 15 for a double), the way
// a printed report of millions of amounts can afford, with the same result: two digits beyond the
// kept ones, correctly rounded, tell on which side of the half the exact value lies, except when
// they read "50"; then the exact expansion decides.
UsingDigits RoundSignificantForUsing(double value, bool single) {
  const int significant = single ? 7 : 15;
  UsingDigits d;
  const double magnitude = std::fabs(value);
  if (magnitude == 0) return d;
  char buffer[48];
  int exponent = 0;
  const auto close = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                   std::chars_format::scientific, significant + 1);
  if (!ReadScientific(buffer, close.ptr, d, exponent) || d.count != significant + 2 ||
      (d.digits[significant] == '5' && d.digits[significant + 1] == '0')) {
    const Decimal exact = RoundSignificant(value, significant);
    d.count = static_cast<int>(exact.digits.size());
    std::copy(exact.digits.begin(), exact.digits.end(), d.digits);
    d.pointPos = exact.pointPos;
    return d;
  }
  const bool up = d.digits[significant] >= '5';
  d.count = significant;
  if (up && IncrementDigits(d.digits, d.count)) ++exponent;
  d.pointPos = exponent + 1;
  d.StripTrailingZeros();
  return d;
}

// d rounded half up to `places` digits after the point (RoundPlaces).
void RoundPlaces(UsingDigits& d, int places) {
  if (d.count == 0) return;
  const long keep = static_cast<long>(d.pointPos) + places;  // digits kept
  if (keep >= d.count) return;
  if (keep < 0) {
    d.count = 0;
    d.pointPos = 0;
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.count = static_cast<int>(keep);
  if (up) {
    if (keep == 0) {
      d.digits[0] = '1';
      d.count = 1;
      ++d.pointPos;
    } else if (IncrementDigits(d.digits, d.count)) {
      ++d.pointPos;
    }
  }
  d.StripTrailingZeros();
}

constexpr std::uint64_t Power10[20] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL, 100000000ULL,
    1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL,
    100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL,
    1000000000000000000ULL, 10000000000000000000ULL};

// The doubles nearest to 10^-5 .. 10^16, by exponent + 5. From 10^0 on they are exact.
constexpr double NearestPower10[22] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,
                                       1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                       1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

// Both roundings of a PRINT USING value (to the 7 or 15 significant digits, then to the
// picture's decimals, each half up) in integers, exactly, for the values a report prints (from
// 1E-05 to 2^53, up to 6 decimals): the double is m / 2^s, and each rounding is one integer
// division with the half added. Answers |value| in units of 10^-decimals; false for any other
// value, which takes the digit-text way.
bool RoundForUsingExactly(double value, bool single, int decimals, std::uint64_t& units) {
  __extension__ using Wide = unsigned __int128;
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-5 && magnitude < 9007199254740992.0) || decimals > 6) return false;
  // magnitude = m / 2^s from the bits of the double (a normal one in this range).
  std::uint64_t bits = 0;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int binaryExponent = static_cast<int>(bits >> 52) - 1022;  // magnitude = m / 2^53 x 2^e
  const int s = 53 - binaryExponent;
  if (s < 0 || s > 100) return false;
  // e: the decimal exponent of the first digit, magnitude >= 10^e (at least -5, at most 15).
  // Against the nearest doubles first: from 10^0 on they are exact, and below it the one double
  // that can compare otherwise than the power itself is the nearest double, when it lies below
  // the power; that one is settled exactly.
  int e = ((binaryExponent - 1) * 78913) >> 18;  // log10(2) x (binary exponent - 1), at most 1 low
  if (e < -5) e = -5;
  if (e > 15) e = 15;
  while (e > -5 && magnitude < NearestPower10[e + 5]) --e;
  while (e < 15 && magnitude >= NearestPower10[e + 6]) ++e;
  if (e < 0 && e > -5 && magnitude == NearestPower10[e + 5] &&
      Wide{m} * Power10[-e] < (Wide{1} << s)) {
    --e;
  }
  const int significant = single ? 7 : 15;
  // n: the magnitude in units of its last significant digit, 10^(e - significant + 1), half up:
  // floor((2 x magnitude x 10^scale + 1) / 2), the division by 2^s a shift.
  const int scale = significant - 1 - e;  // -9 .. 20
  if (scale > 19 || scale < -15) return false;
  std::uint64_t n = 0;
  if (scale >= 0) {
    const Wide twice = (Wide{m} * Power10[scale] << 1) + (Wide{1} << s);
    n = static_cast<std::uint64_t>(twice >> (s + 1));
  } else {
    const Wide twice = (Wide{m} << 1) + (Wide{Power10[-scale]} << s);
    n = static_cast<std::uint64_t>(twice >> (s + 1)) / Power10[-scale];
  }
  // r: n in units of 10^-decimals, half up where the picture keeps fewer digits.
  Wide r = n;
  const int drop = scale - decimals;  // digits of n beyond the picture's decimals
  if (drop > 18) {
    r = 0;  // n < 10^16, below half of the unit
  } else if (drop > 0) {
    r = (2 * n + Power10[drop]) / (2 * Power10[drop]);
  } else if (drop < 0) {
    if (-drop > 19) return false;
    r = Wide{n} * Power10[-drop];
  }
  if (r >= Wide{Power10[19]}) return false;
  units = static_cast<std::uint64_t>(r);
  return true;
}

// Writes the decimal digits of `v` to end before `end`, at least `width` of them (zeros in
// front); answers where they start.
char* DigitsBefore(char* end, std::uint64_t v, int width) {
  static constexpr char Pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* at = end;
  while (v >= 100) {
    const auto pair = static_cast<std::size_t>(v % 100) * 2;
    v /= 100;
    *--at = Pairs[pair + 1];
    *--at = Pairs[pair];
  }
  if (v >= 10) {
    *--at = Pairs[v * 2 + 1];
    *--at = Pairs[v * 2];
  } else if (v > 0) {
    *--at = static_cast<char>('0' + v);
  }
  while (end - at < width) *--at = '0';
  return at;
}

// Appends the field for a rounded value of `whole` digits before the point: the whole part
// right-aligned in the field's positions (commas between every three digits when the picture
// asks for them), the decimals, or "%" and the whole number when it does not fit.
// `wholeDigit(i)` and `decimalDigit(j)` give the digits.
template <typename WholeDigit, typename DecimalDigit>
void WriteField(std::string& out, const Field& field, bool negative, long whole,
                WholeDigit wholeDigit, DecimalDigit decimalDigit) {
  long body = whole + (field.commas && whole > 0 ? (whole - 1) / 3 : 0);
  // A zero whole part shows its "0" only where the field has a position left for it.
  const bool zero = whole == 0 && field.wholePositions >= (negative ? 2 : 1);
  if (zero) body = 1;
  const long used = (negative ? 1 : 0) + body;
  const long pad = used > field.wholePositions ? 0 : field.wholePositions - used;
  // Written in place at the end of `out`, grown once to the field's whole length.
  const std::size_t start = out.size();
  const long length = pad + (used > field.wholePositions ? 1 : 0) + used +
                      (field.point ? 1 + field.decimals : 0);
  out.resize(start + static_cast<std::size_t>(length));
  char* at = out.data() + start;
  if (used > field.wholePositions) *at++ = '%';
  at = std::fill_n(at, pad, ' ');
  if (negative) *at++ = '-';
  if (zero) *at++ = '0';
  const bool commas = field.commas;
  for (long i = 0; i < whole; ++i) {
    if (commas && i > 0 && (whole - i) % 3 == 0) *at++ = ',';
    *at++ = wholeDigit(i);
  }
  if (!field.point) return;
  *at++ = '.';
  for (long j = 0; j < field.decimals; ++j) *at++ = decimalDigit(j);
}

// Appends the field's text for `value` (see WriteField).
void AppendField(std::string& out, const Field& field, double value, bool single) {
  if (!std::isfinite(value)) {
    out += '%';
    if (std::signbit(value)) out += '-';
    out += std::isnan(value) ? "NAN" : "INF";
    return;
  }
  std::uint64_t units = 0;
  if (RoundForUsingExactly(value, single, field.decimals, units)) {
    // At most 19 digits, 6 of them decimals.
    char buffer[24];
    char* const end = buffer + sizeof buffer;
    const std::uint64_t unit = Power10[field.decimals];
    const std::uint64_t whole = units / unit;
    const char* decimals = DigitsBefore(end, units % unit, field.decimals);
    const char* digits = whole == 0 ? decimals : DigitsBefore(end - field.decimals, whole, 0);
    WriteField(
        out, field, value < 0 && units != 0, decimals - digits, [&](long i) { return digits[i]; },
        [&](long j) { return decimals[j]; });
    return;
  }
  UsingDigits rounded = RoundSignificantForUsing(value, single);
  RoundPlaces(rounded, field.decimals);
  const long count = rounded.count;
  const long pointPos = rounded.pointPos;
  // Digits beyond the ones held are zeros.
  WriteField(
      out, field, value < 0 && count > 0, count > 0 && pointPos > 0 ? pointPos : 0,
      [&](long i) { return i < count ? rounded.digits[i] : '0'; },
      [&](long j) {
        const long digit = pointPos + j;  // the digit of 10^-(j+1)
        return digit >= 0 && digit < count ? rounded.digits[digit] : '0';
      });
}

}  // namespace

std::string StrSingle(float value) { return StrNumber(value, 7, 'E'); }
std::string StrDouble(double value) { return StrNumber(value, 16, 'D'); }

std::string PrintSingle(float value) { return StrSingle(value) + " "; }
std::string PrintDouble(double value) { return StrDouble(value) + " "; }

namespace {
std::string WithoutSignBlank(std::string text) {
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}
}  // namespace

std::string WriteSingle(float value) { return PlainNumber(value, 7); }
std::string WriteDouble(double value) { return PlainNumber(value, 16); }

UsingPicture::UsingPicture(std::string_view picture) : picture_(picture) {
  found_ = FindField(picture, 0, first_);
  Field after;
  stop_ = found_ && FindField(picture, first_.end, after) ? after.begin : picture.size();
}

namespace {

// The prepared form of a picture given by its text: the pictures of a report are few and used
// for every line, so the last few are kept.
const UsingPicture& FirstField(std::string_view picture) {
  static thread_local UsingPicture kept[32];
  static thread_local unsigned next = 0;
  // Where a picture was last found, by the address of its text: a report's pictures are
  // constants, each at an address of its own. The entry found there still has to hold the same
  // text.
  static thread_local unsigned char hint[64] = {};
  const std::size_t place = (reinterpret_cast<std::uintptr_t>(picture.data()) >> 2) % 64;
  const auto holds = [&](const UsingPicture& k) {
    const std::string_view text = k.text();
    return !text.empty() && text.size() == picture.size() &&
           std::memcmp(text.data(), picture.data(), picture.size()) == 0;
  };
  if (holds(kept[hint[place]])) return kept[hint[place]];
  for (unsigned i = 0; i < 32; ++i) {
    if (holds(kept[i])) {
      hint[place] = static_cast<unsigned char>(i);
      return kept[i];
    }
  }
  const unsigned slot = next++ % 32;
  hint[place] = static_cast<unsigned char>(slot);
  kept[slot] = UsingPicture(picture);
  return kept[slot];
}

// The common statement: one value and its picture, which has a field.
void AppendOneValue(std::string& text, const UsingPicture& picture, const UsingValue& v) {
  const std::string_view whole = picture.text();
  const Field& first = picture.first();
  // Most pictures are the field alone: no text before or after it to copy.
  if (first.begin > 0) text.append(whole.substr(0, first.begin));
  AppendField(text, first, v.value, v.single);
  if (picture.stop() > first.end) text.append(whole.substr(first.end, picture.stop() - first.end));
}

}  // namespace

void AppendPrintUsing(std::string& text, const UsingPicture& picture, UsingValue value) {
  if (picture.found()) {
    AppendOneValue(text, picture, value);
    return;
  }
  AppendPrintUsing(text, picture.text(), {value});
}

void AppendPrintUsing(std::string& text, std::string_view picture,
                      std::initializer_list<UsingValue> values) {
  if (values.size() == 1) {
    const UsingPicture& kept = FirstField(picture);
    if (kept.found()) {
      AppendOneValue(text, kept, *values.begin());
      return;
    }
  }
  Field field;
  if (!FindField(picture, 0, field)) {
    // No digit position at all: the numbers do not fit.
    text.append(picture);
    for (const UsingValue& v : values) {
      text += "%" + WithoutSignBlank(v.single ? StrSingle(static_cast<float>(v.value))
                                              : StrDouble(v.value));
    }
    return;
  }
  size_t at = 0;
  for (const UsingValue& v : values) {
    if (!FindField(picture, at, field)) {  // the picture starts over
      text.append(picture.substr(at));
      at = 0;
      FindField(picture, 0, field);
    }
    text.append(picture.substr(at, field.begin - at));
    AppendField(text, field, v.value, v.single);
    at = field.end;
  }
  // The text after the last value, up to the next field.
  const size_t stop = FindField(picture, at, field) ? field.begin : picture.size();
  text.append(picture.substr(at, stop - at));
}

std::string PrintUsing(std::string_view picture, std::initializer_list<UsingValue> values) {
  std::string text;
  AppendPrintUsing(text, picture, values);
  return text;
}

std::string PrintUsing(std::string_view picture, double value) {
  return PrintUsing(picture, {UsingValue(value)});
}

std::string PrintUsing(std::string_view picture, float value) {
  return PrintUsing(picture, {UsingValue(value)});
}

double Val(std::string_view text) {
  std::string number;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  };
  auto digitAt = [&] {
    skipBlanks();
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  skipBlanks();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.push_back(text[i++]);
  bool anyDigit = false, point = false;
  for (;;) {
    if (digitAt()) {
      number.push_back(text[i++]);
      anyDigit = true;
    } else if (i < text.size() && text[i] == '.' && !point) {
      number.push_back('.');
      point = true;
      ++i;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::string exponent = "e";
    ++i;
    skipBlanks();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent.push_back(text[i++]);
    bool exponentDigit = false;
    while (digitAt()) {
      exponent.push_back(text[i++]);
      exponentDigit = true;
    }
    if (exponentDigit) number += exponent;
  }
  double value = std::strtod(number.c_str(), nullptr);
  if (std::isinf(value)) value = std::signbit(value) ? -DBL_MAX : DBL_MAX;
  return value == 0 ? 0.0 : value;
}

}  // namespace vkm
