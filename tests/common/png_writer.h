// PNG files for tests, chunk by chunk: any chunks between IHDR and the image data, and image
// data whose zlib stream may go on after the last row. Portable (zlib only).
#pragma once
#include <cstdint>
#include <vector>

namespace test_png {

using Bytes = std::vector<uint8_t>;

// Length, type, data and CRC.
Bytes chunk(const char* type, const Bytes& data);

// The filtered rows of a width x height picture of `bits_per_pixel` (8 for grey, 32 for
// 8-bit RGBA, 64 for 16-bit RGBA), Adam7 passes one after the other when interlaced:
// filter 0 and bytes of a fixed pattern, so every row differs.
Bytes raw_rows(uint32_t width, uint32_t height, int bits_per_pixel, bool interlaced);

// How the zlib stream of the image data ends.
struct Tail {
  uint64_t zeros = 0;           // zero bytes coded after the rows
  uint64_t pattern_bytes = 0;   // then bytes that hardly compress
  bool ends = true;             // false: flushed but never finished (no end, no checksum)
};
Bytes zlib_stream(const Bytes& raw, const Tail& tail = {});

// Signature, IHDR, `before_image` (whole chunks), the image data in IDATs of at most
// 64 KiB, IEND. colour_type as IHDR has it (0 grey, 6 RGBA).
Bytes file(uint32_t width, uint32_t height, int bit_depth, int colour_type, bool interlaced, const Bytes& before_image,
           const Bytes& image_data);

}  // namespace test_png
