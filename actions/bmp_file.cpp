/*
 * Builds and reads the headers of a 24-bit BMP file. bmp_info_header and bmp_file_header write
 * little-endian fields into zero-filled arrays through put. Callers then append the file header,
 * the information header, any colour table and the rows, in that order. bmp_file_rows reads such a
 * file back as a BgrRows view that points into the given bytes.
 */
#include "actions/bmp_file.h"

#include <cstdlib>

#include "ui/picture/core/byte_reader.h"

namespace kestrune {

namespace {
template <size_t N>
void put(std::array<uint8_t, N>& a, size_t at, uint32_t v, int bytes) {
  // Writes the low `bytes` bytes of v, least significant first: put(a, 2, 0x1234, 2) sets
  // a[2]=0x34 and a[3]=0x12.
  for (int i = 0; i < bytes; ++i) a[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

std::array<uint8_t, kBmpInfoHeaderSize> bmp_info_header(int32_t width, int32_t height, uint32_t image_size) {
  std::array<uint8_t, kBmpInfoHeaderSize> h{};
  put(h, 0, kBmpInfoHeaderSize, 4);
  put(h, 4, static_cast<uint32_t>(width), 4);
  put(h, 8, static_cast<uint32_t>(height), 4);  // positive: bottom row first
  put(h, 12, 1, 2);                              // planes
  put(h, 14, 24, 2);                             // bits per pixel
  put(h, 20, image_size, 4);                     // compression (16) stays 0
  return h;
}

std::array<uint8_t, kBmpFileHeaderSize> bmp_file_header(uint32_t block_size, uint32_t header_size,
                                                        uint16_t bits_per_pixel) {
  // A colour table of 2^bpp entries exists only up to 8 bits per pixel.
  const uint32_t colours = bits_per_pixel <= 8 ? (1u << bits_per_pixel) : 0;
  std::array<uint8_t, kBmpFileHeaderSize> h{};
  h[0] = 'B';
  h[1] = 'M';
  put(h, 2, block_size + kBmpFileHeaderSize, 4);
  // Offset of the first row: for 24 bits, 14 + 40 + 0 = 54; for 8 bits the 256-entry table adds
  // 1024, giving 1078.
  put(h, 10, static_cast<uint32_t>(kBmpFileHeaderSize) + header_size + 4 * colours, 4);
  return h;
}

bool bmp_file_rows(const uint8_t* file, size_t size, BgrRows& rows) {
  rows = BgrRows();
  ByteReader r(file, size);
  if (r.u8() != 'B' || r.u8() != 'M') return false;
  r.skip(8);  // file size, reserved
  const uint32_t rows_at = r.u32le();
  const uint32_t header_size = r.u32le();
  const int32_t width = r.i32le(), height = r.i32le();
  r.u16le();  // planes
  const uint16_t bits = r.u16le();
  const uint32_t compression = r.u32le();
  if (!r.ok() || header_size < kBmpInfoHeaderSize || bits != 24 || compression != 0) return false;
  if (width <= 0 || height == 0 || height == INT32_MIN) return false;
  const uint64_t stride = bmp_row_stride(static_cast<uint32_t>(width));
  const uint64_t count = static_cast<uint64_t>(std::llabs(int64_t{height}));
  // Rows start where the file header points, so a longer header or a colour table before them is
  // skipped.
  r.seek(rows_at);
  const uint8_t* first = r.bytes(stride * count);  // at most 2^31 rows of 2^31 * 3 bytes: no overflow
  if (!first) return false;
  rows.first = first;
  rows.width = width;
  rows.height = static_cast<int32_t>(count);
  rows.stride = static_cast<size_t>(stride);
  // A negative height marks a top-down file, whose first row in memory is the picture's top.
  rows.bottom_up = height > 0;
  return true;
}

}  // namespace kestrune
