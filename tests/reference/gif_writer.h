// Writes GIF files block by block, for tests and benchmarks: a header with a global colour
// table, graphic control extensions, images coded either with a clear code before every
// literal (fixed code width, no string table), by real LZW with any minimum code size or as
// one colour in the longest strings LZW has, and raw bytes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace test_support {

// Builds GIFs block by block. Pixels are coded with a clear code before every literal,
// which keeps the code width fixed and needs no string table.
class GifWriter {
 public:
  GifWriter(uint16_t w, uint16_t h, std::vector<uint32_t> rgb_colours) {
    bytes_ = {'G', 'I', 'F', '8', '9', 'a'};
    put16(w);
    put16(h);
    bytes_.push_back(rgb_colours.empty() ? 0 : uint8_t(0x80 | table_bits(rgb_colours.size())));
    bytes_.insert(bytes_.end(), {0, 0});
    put_table(rgb_colours);
  }
  GifWriter& gce(int disposal, bool transparent, uint16_t delay, uint8_t index) {
    bytes_.insert(bytes_.end(), {0x21, 0xF9, 4, uint8_t(disposal << 2 | (transparent ? 1 : 0))});
    put16(delay);
    bytes_.insert(bytes_.end(), {index, 0});
    return *this;
  }
  // indices in row order; an interlaced image stores them in its four passes' order.
  GifWriter& image(uint16_t left, uint16_t top, uint16_t w, uint16_t h, const std::vector<uint8_t>& indices,
                   std::vector<uint32_t> local = {}, bool interlaced = false) {
    bytes_.push_back(0x2C);
    put16(left);
    put16(top);
    put16(w);
    put16(h);
    bytes_.push_back(uint8_t((local.empty() ? 0 : 0x80 | table_bits(local.size())) | (interlaced ? 0x40 : 0)));
    put_table(local);
    bytes_.push_back(8);  // minimum code size: clear 256, end 257, 9-bit codes
    std::vector<uint8_t> stored;
    if (interlaced) {
      for (auto [start, step] : {std::pair<int, int>{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < h; y += step)
          stored.insert(stored.end(), indices.begin() + long(y) * w, indices.begin() + long(y + 1) * w);
    }
    std::vector<uint16_t> codes;
    for (uint8_t i : interlaced ? stored : indices) codes.insert(codes.end(), {256, i});
    codes.push_back(257);
    std::vector<uint8_t> packed;
    uint32_t bits = 0;
    int count = 0;
    for (uint16_t code : codes) {
      bits |= uint32_t(code) << count;
      for (count += 9; count >= 8; count -= 8, bits >>= 8) packed.push_back(uint8_t(bits));
    }
    if (count > 0) packed.push_back(uint8_t(bits));
    put_sub_blocks(packed);
    return *this;
  }
  // The image compressed as a GIF encoder does (giflib's order of code-size changes and
  // clears), with any minimum code size; no colour table.
  GifWriter& lzw_image(uint16_t w, uint16_t h, const std::vector<uint8_t>& indices, int min_code_size) {
    bytes_.push_back(0x2C);
    put16(0);
    put16(0);
    put16(w);
    put16(h);
    bytes_.push_back(0);
    bytes_.push_back(uint8_t(min_code_size));
    const int clear = 1 << min_code_size;
    int width = min_code_size + 1, next = clear + 2;
    std::vector<uint8_t> packed;
    uint32_t bits = 0;
    int count = 0;
    auto output = [&](int code) {
      bits |= uint32_t(code) << count;
      for (count += width; count >= 8; count -= 8, bits >>= 8) packed.push_back(uint8_t(bits));
      if (next >= (1 << width) && width < 12) ++width;
    };
    std::map<std::pair<int, uint8_t>, int> table;
    output(clear);
    int current = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
      const auto key = std::make_pair(current, indices[i]);
      if (auto found = table.find(key); found != table.end()) {
        current = found->second;
        continue;
      }
      output(current);
      current = indices[i];
      if (next >= 4095) {
        output(clear);
        next = clear + 2;
        width = min_code_size + 1;
        table.clear();
      } else {
        table[key] = next++;
      }
    }
    output(current);
    output(clear + 1);
    if (count > 0) packed.push_back(uint8_t(bits));
    put_sub_blocks(packed);
    return *this;
  }
  // An image of w x h pixels of index 0 at (left, top), coded as the longest strings LZW
  // has (minimum code size 2): after each clear, code k stands for one zero more than the
  // code before, so a few megabytes hold 65535 x 65535 pixels.
  GifWriter& zero_image(uint16_t left, uint16_t top, uint16_t w, uint16_t h) {
    bytes_.push_back(0x2C);
    put16(left);
    put16(top);
    put16(w);
    put16(h);
    bytes_.insert(bytes_.end(), {0, 2});
    const int clear = 4;
    std::vector<uint8_t> packed;
    uint64_t bits = 0;
    int count = 0, width = 3;
    auto output = [&](int code) {
      bits |= uint64_t(code) << count;
      for (count += width; count >= 8; count -= 8, bits >>= 8) packed.push_back(uint8_t(bits));
    };
    const uint64_t total = uint64_t(w) * h;
    for (uint64_t done = 0; done < total;) {
      output(clear);
      width = 3;
      output(0);
      ++done;
      for (int next = clear + 2, length = 2; done < total && next < 4096; ++next, ++length) {
        output(next);
        done += uint64_t(length);
        if (next + 1 == (1 << width) && width < 12) ++width;
      }
    }
    output(clear + 1);
    if (count > 0) packed.push_back(uint8_t(bits));
    put_sub_blocks(packed);
    return *this;
  }
  GifWriter& raw(const std::vector<uint8_t>& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  static int table_bits(size_t n) {
    int bits = 0;
    while ((size_t(2) << bits) < n) ++bits;
    return bits;
  }
  // Coded data as sub-blocks of at most 255 bytes, then the block terminator.
  void put_sub_blocks(const std::vector<uint8_t>& packed) {
    for (size_t at = 0; at < packed.size(); at += 255) {
      const size_t n = std::min<size_t>(255, packed.size() - at);
      bytes_.push_back(uint8_t(n));
      bytes_.insert(bytes_.end(), packed.begin() + at, packed.begin() + at + n);
    }
    bytes_.push_back(0);
  }
  void put16(uint16_t v) { bytes_.insert(bytes_.end(), {uint8_t(v), uint8_t(v >> 8)}); }
  void put_table(const std::vector<uint32_t>& rgb) {
    if (rgb.empty()) return;
    const size_t n = size_t(2) << table_bits(rgb.size());
    for (size_t i = 0; i < n; ++i) {
      const uint32_t c = i < rgb.size() ? rgb[i] : 0;
      bytes_.insert(bytes_.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
  }
  std::vector<uint8_t> bytes_;
};

}  // namespace test_support
