// PCX files (8-bit or monochrome, one plane) to an 8-bit indexed image.
#include "ui/picture/core/pcx_decoder.h"

#include <algorithm>
#include <cstring>

#include "ui/picture/core/byte_reader.h"
#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/image_limits.h"

namespace kestrune {
namespace {

// Quirks: where this decoder departs from the letter of the format on purpose. Each is
// named here once, and the code that does it says "quirk: NAME".
//   palette-at-end   a 256-colour palette not right after the pixels is looked for in
//                    the file's last 769 bytes; with none there, the colours are greys.
//   run-cut-at-line  a run that would cross the end of a scan line stops there.
//   c0-is-data       the byte 0xC0 (a run of none) is a plain data byte.

constexpr size_t kHeaderSize = 128;
constexpr size_t kPaletteBytes = 768;
constexpr uint8_t kPaletteMarker = 0x0C;

// Decodes one scan line of bytes_per_line bytes. A byte above 0xC0 repeats the next
// byte (byte - 0xC0) times; 0xC0 itself is a plain data byte. A run that would cross
// the end of the line stops there, and the rest of the run is dropped. False when
// the data ends before the line is complete.
bool decode_scan_line(ByteReader& r, uint8_t* line, size_t bytes_per_line) {
  size_t n = 0;
  while (n < bytes_per_line) {
    const uint8_t b = r.u8();
    if (b > 0xC0) {  // quirk: c0-is-data
      const uint8_t value = r.u8();
      // quirk: run-cut-at-line
      const size_t count = std::min<size_t>(b - 0xC0, bytes_per_line - n);
      std::memset(line + n, value, count);
      n += count;
    } else {
      line[n++] = b;
    }
    if (!r.ok()) return false;
  }
  return true;
}

// Spreads one bit per pixel, most significant first, into indices 0 and 1.
void unpack_bits(const uint8_t* bits, int32_t width, uint8_t* dst) {
  for (int32_t x = 0; x < width; ++x) dst[x] = (bits[x >> 3] >> (7 - (x & 7))) & 1;
}

void read_palette(const uint8_t* rgb, std::array<uint32_t, 256>& palette) {
  for (size_t i = 0; i < 256; ++i, rgb += 3)
    palette[i] = uint32_t{rgb[2]} | uint32_t{rgb[1]} << 8 | uint32_t{rgb[0]} << 16;
}

}  // namespace

DecodeError decode_pcx(const uint8_t* data, size_t size, Image& out) {
  out = Image();
  if (!data || size <= kHeaderSize) return DecodeError::Truncated;
  ByteReader r(data, size);
  const uint8_t manufacturer = r.u8();
  const uint8_t version = r.u8();
  const uint8_t encoding = r.u8();
  const uint8_t bpp = r.u8();
  const int16_t xmin = r.i16le(), ymin = r.i16le(), xmax = r.i16le(), ymax = r.i16le();
  r.seek(65);
  const uint8_t planes = r.u8();
  const uint16_t bytes_per_line = r.u16le();
  if (!r.ok()) return DecodeError::Truncated;
  if (manufacturer != 0x0A || encoding != 1 || version > 5) return DecodeError::Unsupported;
  if (xmax < xmin || ymax < ymin) return DecodeError::Corrupt;
  const bool mono = bpp == 1 && planes == 1;
  if (!mono && !(bpp == 8 && planes == 1)) return DecodeError::Unsupported;

  const int64_t width = int64_t{xmax} - xmin + 1;
  const int64_t height = int64_t{ymax} - ymin + 1;
  if (DecodeError e = check_image_size(PixelFormat::Indexed8, width, height); e != DecodeError::None)
    return e;
  // A line must hold the picture's width; what lies beyond it is padding.
  if (bytes_per_line < (mono ? (width + 7) / 8 : width)) return DecodeError::Corrupt;

  if (DecodeError e = allocate_image(out, PixelFormat::Indexed8, width, height);
      e != DecodeError::None)
    return e;
  // Mono lines are unpacked from a bit line; 8-bit lines land in the row itself unless
  // padding makes them wider than the row.
  const bool direct = !mono && bytes_per_line <= out.stride;
  std::unique_ptr<uint8_t[]> line;
  if (!direct) {
    line.reset(new (std::nothrow) uint8_t[bytes_per_line]);
    if (!line) {
      out = Image();
      return DecodeError::OutOfMemory;
    }
  }
  r.seek(kHeaderSize);
  for (int32_t y = 0; y < out.height; ++y) {
    if (decode_called_off()) {
      out = Image();
      return DecodeError::Unreadable;
    }
    uint8_t* row = out.row(y);
    if (!decode_scan_line(r, direct ? row : line.get(), bytes_per_line)) {
      out = Image();
      return DecodeError::Truncated;
    }
    if (mono)
      unpack_bits(line.get(), out.width, row);
    else if (!direct)
      std::memcpy(row, line.get(), static_cast<size_t>(out.width));
  }

  if (mono) {
    out.palette[0] = 0x000000;
    out.palette[1] = 0xFFFFFF;
    return DecodeError::None;
  }
  if (r.u8() == kPaletteMarker) {
    // The palette begins right after the pixels: all of it must be there.
    if (r.remaining() < kPaletteBytes) {
      out = Image();
      return DecodeError::Truncated;
    }
    read_palette(r.bytes(kPaletteBytes), out.palette);
  } else if (size >= kHeaderSize + 1 + kPaletteBytes &&  // quirk: palette-at-end
             data[size - kPaletteBytes - 1] == kPaletteMarker) {
    read_palette(data + size - kPaletteBytes, out.palette);
  } else {
    for (uint32_t i = 0; i < 256; ++i) out.palette[i] = i * 0x010101;
  }
  return DecodeError::None;
}

}  // namespace kestrune
