// Icon and cursor files: which image of the directory to show, checked against the file.
#include "ui/picture/core/icon_directory.h"

#include <cstring>

#include "ui/picture/core/bitmap_info.h"
#include "ui/picture/core/byte_reader.h"
#include "ui/picture/core/image_limits.h"

namespace kestrune {
namespace {

constexpr size_t kDirectoryHeaderSize = 6;
constexpr size_t kEntrySize = 16;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t u32be(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// IHDR is the first chunk: length, "IHDR", width, height, depth, colour type.
DecodeError read_png_header(const uint8_t* image, size_t length, IconChoice& out) {
  if (length < 8 + 8 + 13) return DecodeError::Truncated;
  const uint8_t* ihdr = image + 8;
  if (std::memcmp(ihdr + 4, "IHDR", 4) != 0) return DecodeError::Corrupt;
  const uint32_t width = u32be(ihdr + 8), height = u32be(ihdr + 12);
  const uint8_t depth = ihdr[16], colour_type = ihdr[17];
  int channels = 0;
  switch (colour_type) {
    case 0: case 3: channels = 1; break;
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return DecodeError::Corrupt;
  }
  if (DecodeError e = check_image_size(PixelFormat::Bgra32, width, height); e != DecodeError::None)
    return e;
  out.width = static_cast<int32_t>(width);
  out.height = static_cast<int32_t>(height);
  out.bits_per_pixel = static_cast<uint16_t>(depth * channels);
  out.is_png = true;
  return DecodeError::None;
}

// A BITMAPINFOHEADER, its colour table, the colour bitmap and the 1-bit mask, which
// is what the system reads when it makes the icon, must all lie inside the image.
DecodeError read_bitmap_header(const uint8_t* image, size_t length, IconChoice& out) {
  ByteReader r(image, length);
  const BitmapInfo info = read_bitmap_info(r);
  if (!r.ok()) return DecodeError::Truncated;
  if (info.header_size < 40 || info.compression != 0) return DecodeError::Unsupported;
  const uint16_t bpp = info.bpp;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return DecodeError::Unsupported;
  const int64_t width = info.width, height = info.height / 2;
  if (DecodeError e = check_image_size(PixelFormat::Bgra32, width, height); e != DecodeError::None)
    return e;

  const int64_t mask_stride = (width + 31) / 32 * 4;
  const uint64_t needed = info.header_size + info.table_entries() * 4 +
                          uint64_t(info.row_stride(width) + mask_stride) * uint64_t(height);
  if (needed > length) return DecodeError::Truncated;

  out.width = static_cast<int32_t>(width);
  out.height = static_cast<int32_t>(height);
  out.bits_per_pixel = bpp;
  out.is_png = false;
  return DecodeError::None;
}

}  // namespace

DecodeError choose_icon_image(const uint8_t* data, size_t size, IconChoice& out) {
  out = IconChoice();
  ByteReader r(data, size);
  r.skip(4);  // reserved, type (icon or cursor: treated alike)
  const uint16_t count = r.u16le();
  if (!r.ok()) return DecodeError::Truncated;
  if (count == 0) return DecodeError::Corrupt;

  uint32_t length = 0, offset = 0;
  for (uint16_t i = 0; i < count; ++i) {
    r.seek(kDirectoryHeaderSize + size_t{i} * kEntrySize);
    const uint8_t width = r.u8();
    r.skip(1);  // height
    const uint8_t colour_count = r.u8();
    r.skip(5);  // reserved, planes, bits per pixel (or the cursor's hot spot)
    length = r.u32le();
    offset = r.u32le();
    if (!r.ok()) return DecodeError::Truncated;
    if (width == 32 && colour_count >= 16) break;
  }
  if (uint64_t{offset} + length > size) return DecodeError::Truncated;

  const uint8_t* image = data + offset;
  const bool png = length >= sizeof kPngSignature &&
                   std::memcmp(image, kPngSignature, sizeof kPngSignature) == 0;
  IconChoice choice;
  DecodeError e = png ? read_png_header(image, length, choice)
                      : read_bitmap_header(image, length, choice);
  if (e != DecodeError::None) return e;
  choice.offset = offset;
  choice.length = length;
  out = choice;
  return DecodeError::None;
}

}  // namespace kestrune
