// Fixed-length records as byte views. A record keeps the whole buffer it was read into, and the
// typed accessors read and write only their own positions, so bytes that no program of the system
// uses go back to the file exactly as they came. Positions are 1-based as in the record tables;
// int16, int32, single and double fields are little-endian.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vkm {

// Field access on any record buffer. A text field is taken byte for byte (blank-padded, never
// terminated); writing a text pads it with blanks or cuts it to the field's width.
namespace field {

inline std::string_view Text(std::span<const char> bytes, int pos, int width) {
  return std::string_view(bytes.data() + (pos - 1), static_cast<size_t>(width));
}
inline unsigned char Byte(std::span<const char> bytes, int pos) {
  return static_cast<unsigned char>(bytes[pos - 1]);
}
inline int16_t Int16(std::span<const char> bytes, int pos) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + (pos - 1));
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
inline int32_t Int32(std::span<const char> bytes, int pos) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + (pos - 1));
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
inline float Single(std::span<const char> bytes, int pos) {
  float v;
  std::memcpy(&v, bytes.data() + (pos - 1), sizeof v);
  return v;
}
inline double Double(std::span<const char> bytes, int pos) {
  double v;
  std::memcpy(&v, bytes.data() + (pos - 1), sizeof v);
  return v;
}

inline void SetText(std::span<char> bytes, int pos, int width, std::string_view text) {
  char* p = bytes.data() + (pos - 1);
  size_t n = text.size() < static_cast<size_t>(width) ? text.size() : static_cast<size_t>(width);
  std::memcpy(p, text.data(), n);
  std::memset(p + n, ' ', static_cast<size_t>(width) - n);
}
inline void SetByte(std::span<char> bytes, int pos, unsigned char value) {
  bytes[pos - 1] = static_cast<char>(value);
}
inline void SetInt16(std::span<char> bytes, int pos, int16_t value) {
  auto u = static_cast<uint16_t>(value);
  bytes[pos - 1] = static_cast<char>(u & 0xFF);
  bytes[pos] = static_cast<char>(u >> 8);
}
inline void SetInt32(std::span<char> bytes, int pos, int32_t value) {
  auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[pos - 1 + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}
inline void SetSingle(std::span<char> bytes, int pos, float value) {
  std::memcpy(bytes.data() + (pos - 1), &value, sizeof value);
}
inline void SetDouble(std::span<char> bytes, int pos, double value) {
  std::memcpy(bytes.data() + (pos - 1), &value, sizeof value);
}

}  // namespace field

// The accessors shared by every record type; Derived provides span().
template <class Derived>
class RecordFields {
 public:
  std::string_view Text(int pos, int width) const { return field::Text(cspan(), pos, width); }
  unsigned char Byte(int pos) const { return field::Byte(cspan(), pos); }
  int16_t Int16(int pos) const { return field::Int16(cspan(), pos); }
  int32_t Int32(int pos) const { return field::Int32(cspan(), pos); }
  float Single(int pos) const { return field::Single(cspan(), pos); }
  double Double(int pos) const { return field::Double(cspan(), pos); }

  void SetText(int pos, int width, std::string_view text) { field::SetText(mspan(), pos, width, text); }
  void SetByte(int pos, unsigned char value) { field::SetByte(mspan(), pos, value); }
  void SetInt16(int pos, int16_t value) { field::SetInt16(mspan(), pos, value); }
  void SetInt32(int pos, int32_t value) { field::SetInt32(mspan(), pos, value); }
  void SetSingle(int pos, float value) { field::SetSingle(mspan(), pos, value); }
  void SetDouble(int pos, double value) { field::SetDouble(mspan(), pos, value); }

 private:
  std::span<const char> cspan() const { return static_cast<const Derived*>(this)->bytes(); }
  std::span<char> mspan() { return static_cast<Derived*>(this)->bytes(); }
};

// A record of a fixed length known at compile time (the catalogue and request records).
template <int N>
class FixedRecord : public RecordFields<FixedRecord<N>> {
 public:
  static constexpr int Length = N;
  std::array<char, N> raw{};

  std::span<char> bytes() { return raw; }
  std::span<const char> bytes() const { return raw; }
  void Fill(char c) { raw.fill(c); }
};

// A record whose length is chosen at run time (the work-index records of the report programs).
class DynamicRecord : public RecordFields<DynamicRecord> {
 public:
  explicit DynamicRecord(int length) : raw_(static_cast<size_t>(length), ' ') {}
  int length() const { return static_cast<int>(raw_.size()); }
  std::span<char> bytes() { return raw_; }
  std::span<const char> bytes() const { return raw_; }
  void Fill(char c) { std::fill(raw_.begin(), raw_.end(), c); }

 private:
  std::vector<char> raw_;
};

}  // namespace vkm
