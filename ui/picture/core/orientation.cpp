// The Exif orientation tag, read on the bounds-checked byte reader, and the turn it asks for.
#include "ui/picture/core/orientation.h"

#include <cstring>
#include <utility>

#include "ui/picture/core/byte_reader.h"
#include "ui/picture/core/image_limits.h"

namespace kestrune {

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;
constexpr uint16_t kMaxIfdEntries = 1000;  // real IFD0s hold a few dozen

}  // namespace

int exif_orientation(const uint8_t* app1, size_t size) {
  ByteReader r(app1, size);
  const uint8_t* id = r.bytes(6);
  if (!id || std::memcmp(id, "Exif\0\0", 6) != 0) return 1;
  // Offsets in the TIFF structure count from its header.
  ByteReader tiff(app1 + 6, size - 6);
  const uint16_t order = tiff.u16be();
  const bool big = order == 0x4D4D;  // "MM"
  if (!big && order != 0x4949) return 1;  // nor "II"
  auto u16 = [&] { return big ? tiff.u16be() : tiff.u16le(); };
  auto u32 = [&] { return big ? tiff.u32be() : tiff.u32le(); };
  if (u16() != 42) return 1;
  tiff.seek(u32());
  const uint16_t entries = u16();
  if (!tiff.ok() || entries > kMaxIfdEntries) return 1;
  for (uint16_t i = 0; i < entries; ++i) {
    const uint16_t tag = u16(), type = u16();
    const uint32_t count = u32();
    const uint16_t value = u16();  // a SHORT sits at the start of the 4-byte value field
    tiff.skip(2);
    if (!tiff.ok()) return 1;
    if (tag == kOrientationTag)
      return type == kShortType && count == 1 && value >= 1 && value <= 8 ? value : 1;
  }
  return 1;
}

DecodeError orient_image(Image& image, int orientation) {
  if (orientation < 2 || orientation > 8 || image.empty()) return DecodeError::None;
  const int32_t w = image.width, h = image.height;
  const bool swap = swaps_sides(orientation);
  Image out;
  if (DecodeError e = allocate_image(out, image.format, swap ? h : w, swap ? w : h); e != DecodeError::None)
    return e;
  out.palette = image.palette;
  const size_t bpp = static_cast<size_t>(bytes_per_pixel(image.format));
  for (int32_t y = 0; y < out.height; ++y) {
    uint8_t* dst = out.row(y);
    for (int32_t x = 0; x < out.width; ++x, dst += bpp) {
      // The stored pixel that shows at (x, y).
      int32_t sx = x, sy = y;
      switch (orientation) {
        case 2: sx = w - 1 - x; break;                  // mirrored left to right
        case 3: sx = w - 1 - x; sy = h - 1 - y; break;  // turned half round
        case 4: sy = h - 1 - y; break;                  // mirrored top to bottom
        case 5: sx = y; sy = x; break;                  // mirrored across the main diagonal
        case 6: sx = y; sy = h - 1 - x; break;          // to be turned a quarter clockwise
        case 7: sx = w - 1 - y; sy = h - 1 - x; break;  // mirrored across the other diagonal
        case 8: sx = w - 1 - y; sy = x; break;          // to be turned a quarter anticlockwise
      }
      std::memcpy(dst, image.row(sy) + static_cast<size_t>(sx) * bpp, bpp);
    }
  }
  image = std::move(out);
  return DecodeError::None;
}

}  // namespace kestrune
