// The BITMAPINFOHEADER fields that BMP files and icon images share.
#pragma once
#include <cstdint>

#include "ui/picture/core/byte_reader.h"

namespace kestrune {

struct BitmapInfo {
  uint32_t header_size = 0;  // 40, or more for V4/V5 headers; the colour table follows it
  int32_t width = 0;
  int32_t height = 0;  // negative: rows top-down; icons: colour and mask bitmaps together
  uint16_t bpp = 0;
  uint32_t compression = 0;
  uint32_t colours_used = 0;

  // Colour-table entries: colours_used, or 2^bpp when that is 0; none above 8 bits.
  uint64_t table_entries() const {
    if (bpp > 8) return 0;
    return colours_used ? colours_used : uint64_t{1} << bpp;
  }
  // Bytes per stored row, padded to 4.
  int64_t row_stride(int64_t w) const { return (w * bpp + 31) / 32 * 4; }
};

// Reads the 40 bytes of the header from r's position; check r.ok() afterwards.
inline BitmapInfo read_bitmap_info(ByteReader& r) {
  BitmapInfo info;
  info.header_size = r.u32le();
  info.width = r.i32le();
  info.height = r.i32le();
  r.skip(2);  // planes
  info.bpp = r.u16le();
  info.compression = r.u32le();
  r.skip(12);  // image size, resolution
  info.colours_used = r.u32le();
  r.skip(4);  // important colours
  return info;
}

}  // namespace kestrune
