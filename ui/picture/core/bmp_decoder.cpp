// Uncompressed Windows bitmap files to 24-bit BGR, top row first.
#include "ui/picture/core/bmp_decoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "ui/picture/core/bitmap_info.h"
#include "ui/picture/core/byte_reader.h"
#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/image_limits.h"

namespace kestrune {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;

using Palette = std::array<uint32_t, 256>;

inline void put_colour(uint8_t* dst, uint32_t bgr) {
  dst[0] = static_cast<uint8_t>(bgr);
  dst[1] = static_cast<uint8_t>(bgr >> 8);
  dst[2] = static_cast<uint8_t>(bgr >> 16);
}

// Pixels of 1, 4 or 8 bits, most significant bits first. Indices past the colour
// table read its zeroed tail (black) rather than anything outside it.
template <int Bits>
void expand_indexed_row(const uint8_t* src, int32_t width, const Palette& palette, uint8_t* dst) {
  constexpr int kPerByte = 8 / Bits;
  constexpr unsigned kMask = (1u << Bits) - 1;
  int32_t x = 0;
  for (; x + kPerByte <= width; ++src) {
    const unsigned byte = *src;
    for (int i = kPerByte - 1; i >= 0; --i, ++x, dst += 3)
      put_colour(dst, palette[(byte >> (i * Bits)) & kMask]);
  }
  if (x < width) {
    const unsigned byte = *src;
    for (int i = kPerByte - 1; x < width; --i, ++x, dst += 3)
      put_colour(dst, palette[(byte >> (i * Bits)) & kMask]);
  }
}

void convert_row(const uint8_t* src, uint16_t bpp, int32_t width, const Palette& palette,
                 uint8_t* dst) {
  switch (bpp) {
    case 1: expand_indexed_row<1>(src, width, palette, dst); break;
    case 4: expand_indexed_row<4>(src, width, palette, dst); break;
    case 8: expand_indexed_row<8>(src, width, palette, dst); break;
    case 24: std::memcpy(dst, src, static_cast<size_t>(width) * 3); break;
    case 32:
      // The fourth byte is ignored, whatever the header says about alpha.
      for (int32_t x = 0; x < width; ++x, src += 4, dst += 3) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
      }
      break;
  }
}

}  // namespace

DecodeError decode_bmp(const uint8_t* data, size_t size, Image& out) {
  out = Image();
  ByteReader r(data, size);
  r.skip(10);
  const uint32_t pixel_offset = r.u32le();
  const BitmapInfo info = read_bitmap_info(r);
  if (!r.ok()) return DecodeError::Truncated;
  if (info.header_size < kInfoHeaderSize) return DecodeError::Unsupported;  // OS/2 core headers
  if (info.compression != 0) return DecodeError::Unsupported;
  const uint16_t bpp = info.bpp;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return DecodeError::Unsupported;

  const int64_t width = std::abs(int64_t{info.width});
  const int64_t height = std::abs(int64_t{info.height});
  const bool top_down = info.height < 0;
  if (DecodeError e = check_image_size(PixelFormat::Bgr24, width, height); e != DecodeError::None)
    return e;

  // The colour table follows whatever header size the file states, not always byte 54.
  const uint64_t table_start = uint64_t{kFileHeaderSize} + info.header_size;
  const uint64_t entries = info.table_entries();
  const uint64_t table_end = table_start + entries * 4;
  Palette palette{};
  r.seek(table_start);
  for (uint64_t i = 0; i < std::min<uint64_t>(entries, palette.size()); ++i)
    palette[i] = r.u32le() & 0xFFFFFF;
  if (!r.ok()) return DecodeError::Truncated;
  if (pixel_offset < table_end) return DecodeError::Corrupt;

  // Rows are padded to 4 bytes; only the last row may lack its padding.
  const int64_t src_stride = info.row_stride(width);
  const int64_t row_bytes = (width * bpp + 7) / 8;
  if (uint64_t{pixel_offset} + src_stride * (height - 1) + row_bytes > size)
    return DecodeError::Truncated;

  if (DecodeError e = allocate_image(out, PixelFormat::Bgr24, width, height); e != DecodeError::None)
    return e;
  const uint8_t* pixels = data + pixel_offset;
  for (int32_t y = 0; y < out.height; ++y) {
    if (decode_called_off()) {
      out = Image();
      return DecodeError::Unreadable;
    }
    const int64_t src_row = top_down ? y : out.height - 1 - y;
    convert_row(pixels + src_row * src_stride, bpp, out.width, palette, out.row(y));
  }
  return DecodeError::None;
}

}  // namespace kestrune
