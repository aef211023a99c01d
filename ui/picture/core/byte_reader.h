// Bounds-checked reader (little-endian, and big-endian where a format asks) under every own
// decoder. A read past the end
// gives 0 and sets a sticky failed flag, so one ok() after a run of reads is enough.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kestrune {

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

  bool ok() const { return !failed_; }
  size_t position() const { return pos_; }
  size_t size() const { return size_; }
  size_t remaining() const { return size_ - pos_; }
  const uint8_t* data() const { return data_; }

  uint8_t u8() {
    if (pos_ >= size_) return fail();
    return data_[pos_++];
  }
  uint16_t u16le() {
    if (remaining() < 2) return fail();
    uint16_t v = static_cast<uint16_t>(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  uint32_t u32le() {
    if (remaining() < 4) return fail();
    uint32_t v = static_cast<uint32_t>(data_[pos_]) | static_cast<uint32_t>(data_[pos_ + 1]) << 8 |
                 static_cast<uint32_t>(data_[pos_ + 2]) << 16 |
                 static_cast<uint32_t>(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return v;
  }
  uint16_t u16be() {
    if (remaining() < 2) return fail();
    uint16_t v = static_cast<uint16_t>(data_[pos_] << 8 | data_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  uint32_t u32be() {
    if (remaining() < 4) return fail();
    uint32_t v = static_cast<uint32_t>(data_[pos_]) << 24 | static_cast<uint32_t>(data_[pos_ + 1]) << 16 |
                 static_cast<uint32_t>(data_[pos_ + 2]) << 8 | static_cast<uint32_t>(data_[pos_ + 3]);
    pos_ += 4;
    return v;
  }
  int16_t i16le() { return static_cast<int16_t>(u16le()); }
  int32_t i32le() { return static_cast<int32_t>(u32le()); }

  void skip(uint64_t n) {
    if (n > remaining()) {
      fail();
      return;
    }
    pos_ += static_cast<size_t>(n);
  }
  // Moves to an absolute offset; one past the end fails.
  void seek(uint64_t offset) {
    if (offset > size_) {
      fail();
      return;
    }
    pos_ = static_cast<size_t>(offset);
  }
  // The next n bytes, or nullptr (and failed) when fewer remain.
  const uint8_t* bytes(uint64_t n) {
    if (n > remaining()) {
      fail();
      return nullptr;
    }
    const uint8_t* p = data_ + pos_;
    pos_ += static_cast<size_t>(n);
    return p;
  }

 private:
  uint8_t fail() {
    failed_ = true;
    pos_ = size_;
    return 0;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace kestrune
