// The BMP file written by "保存图片": a 14-byte file header, a 40-byte information header
// and bottom-up 24-bit rows, each padded to a multiple of 4 bytes.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace kestrune {

inline constexpr size_t kBmpFileHeaderSize = 14;
inline constexpr size_t kBmpInfoHeaderSize = 40;

// Bytes per row of a 24-bit picture: ((24 * width + 31) / 32) * 4.
inline uint64_t bmp_row_stride(uint32_t width) { return ((24ull * width + 31) / 32) * 4; }

std::array<uint8_t, kBmpInfoHeaderSize> bmp_info_header(int32_t width, int32_t height, uint32_t image_size);

// File header for a block of `block_size` bytes (information header, colour table, rows).
std::array<uint8_t, kBmpFileHeaderSize> bmp_file_header(uint32_t block_size, uint32_t header_size,
                                                        uint16_t bits_per_pixel);

// 24-bit pixel rows as a BMP holds them (blue, green, red), `stride` bytes apart, or 32-bit
// ones with alpha after the colours. Borrowed: the bytes belong to whoever made the view.
struct BgrRows {
  const uint8_t* first = nullptr;  // the first row in memory
  int32_t width = 0;
  int32_t height = 0;
  size_t stride = 0;
  bool bottom_up = false;  // the first row in memory is the picture's bottom row
  bool with_alpha = false;  // four bytes a pixel: blue, green, red, alpha

  const uint8_t* row(int32_t y) const {
    const int32_t at = bottom_up ? height - 1 - y : y;
    return first + static_cast<size_t>(at) * stride;
  }
};

// The rows of a 24-bit BMP file such as the saved picture (plain 24-bit rows after a
// header of 40 bytes or more, bottom-up or top-down), read with bounds checks. False when
// the bytes are not such a file or end before its last row.
bool bmp_file_rows(const uint8_t* file, size_t size, BgrRows& rows);

}  // namespace kestrune
