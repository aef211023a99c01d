#include "actions/bitmap_data.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "actions/bmp_file.h"
#include "actions/png_file.h"
#include "ui/exchange/file_limits.h"
#include "ui/picture/core/byte_reader.h"
#include "ui/picture/core/decode_cancel.h"
#include "ui/memory/import_ledger.h"
#include "ui/memory_policy.h"
#include "ui/picture/core/image_limits.h"

namespace kestrune {

namespace {

constexpr uint32_t kPlainRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
constexpr uint32_t kV4HeaderSize = 108;  // the first header with an alpha mask in it beside the colours

struct Header {
  uint32_t size = 0;
  int32_t width = 0, height = 0;
  uint16_t bits = 0;
  uint32_t compression = 0;
  uint32_t colours_used = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
};

// One channel of a bit-field mask, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  explicit Channel(uint32_t m) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
  }
  uint8_t of(uint32_t pixel) const {
    if (!bits) return 0;
    const uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
    return static_cast<uint8_t>(v * 255 / ((1u << bits) - 1));
  }
};

DecodeError read_header(ByteReader& r, Header& h) {
  h.size = r.u32le();
  h.width = r.i32le();
  h.height = r.i32le();
  r.u16le();  // planes
  h.bits = r.u16le();
  h.compression = r.u32le();
  r.skip(12);  // image size, resolution
  h.colours_used = r.u32le();
  r.u32le();  // important colours
  if (!r.ok()) return DecodeError::Truncated;
  if (h.size < kBmpInfoHeaderSize || h.size > r.size()) return DecodeError::Corrupt;
  // Masks follow a 40-byte header (three, or four with alpha); later headers hold them.
  const bool masks_after = h.size == kBmpInfoHeaderSize;
  if (h.compression == kBitFields || h.compression == kAlphaBitFields || !masks_after) {
    const int count = masks_after ? (h.compression == kAlphaBitFields ? 4 : 3) : (h.size >= 56 ? 4 : 3);
    for (int i = 0; i < count; ++i) h.masks[i] = r.u32le();
    if (masks_after) r.seek(h.size + 4u * static_cast<uint32_t>(count));
    else r.seek(h.size);
  }
  return r.ok() ? DecodeError::None : DecodeError::Truncated;
}

// The DIB's pixels as top-first BGRA rows; `has_alpha` says whether its alpha means anything.
DecodeError read_pixels(ByteReader& r, const Header& h, Image& out, bool& has_alpha) {
  has_alpha = false;
  if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return DecodeError::Corrupt;
  const int64_t width = h.width, height = std::llabs(int64_t{h.height});
  const bool top_down = h.height < 0;
  const bool paletted = h.bits == 1 || h.bits == 4 || h.bits == 8;
  if (!paletted && h.bits != 16 && h.bits != 24 && h.bits != 32) return DecodeError::Unsupported;
  if (paletted ? h.compression != kPlainRgb
               : (h.compression != kPlainRgb && h.compression != kBitFields && h.compression != kAlphaBitFields))
    return DecodeError::Unsupported;  // run-length coded and embedded JPEG or PNG DIBs are not taken
  if (DecodeError e = check_image_size(PixelFormat::Bgra32, width, height); e != DecodeError::None) return e;

  // The colour table (paletted) or the colours the writer listed (skipped).
  uint32_t palette[256] = {};
  const uint64_t table = h.colours_used ? h.colours_used : (paletted ? 1u << h.bits : 0);
  if (paletted && table > (1u << h.bits)) return DecodeError::Corrupt;
  if (table > 4096) return DecodeError::Corrupt;
  for (uint64_t i = 0; i < table; ++i) {
    const uint32_t entry = r.u32le();
    if (paletted) palette[i] = entry;
  }
  const uint64_t stride = (uint64_t{h.bits} * uint64_t(width) + 31) / 32 * 4;
  const uint8_t* rows = r.bytes(stride * uint64_t(height));
  if (!rows) return DecodeError::Truncated;

  Channel red(0x00FF0000), green(0x0000FF00), blue(0x000000FF), alpha(0);
  if (h.bits == 16) red = Channel(0x7C00), green = Channel(0x03E0), blue = Channel(0x001F);
  if (h.compression == kBitFields || h.compression == kAlphaBitFields)
    red = Channel(h.masks[0]), green = Channel(h.masks[1]), blue = Channel(h.masks[2]);
  if (h.bits >= 16) {
    if (h.masks[3] && (h.compression != kPlainRgb || h.size >= kV4HeaderSize)) alpha = Channel(h.masks[3]);
    // A DIBV5 of plain 32-bit rows carries alpha in its fourth byte; a plain DIB's is padding.
    else if (h.bits == 32 && h.compression == kPlainRgb && h.size >= kV4HeaderSize) alpha = Channel(0xFF000000);
  }

  if (DecodeError e = allocate_image(out, PixelFormat::Bgra32, width, height); e != DecodeError::None) return e;
  bool any_alpha = false;
  for (int64_t y = 0; y < height; ++y) {
    if (decode_called_off()) return DecodeError::Unreadable;  // nobody wants the file now
    const uint8_t* src = rows + stride * uint64_t(top_down ? y : height - 1 - y);
    uint8_t* dst = out.row(static_cast<int32_t>(y));
    for (int64_t x = 0; x < width; ++x, dst += 4) {
      if (paletted) {
        const int per_byte = 8 / h.bits;
        const uint8_t byte = src[x / per_byte];
        const int index = (byte >> (8 - h.bits * (1 + x % per_byte))) & ((1 << h.bits) - 1);
        const uint32_t c = palette[index];
        dst[0] = uint8_t(c), dst[1] = uint8_t(c >> 8), dst[2] = uint8_t(c >> 16), dst[3] = 255;
        continue;
      }
      uint32_t pixel = 0;
      const uint8_t* p = src + x * (h.bits / 8);
      for (int i = 0; i < h.bits / 8; ++i) pixel |= uint32_t{p[i]} << (8 * i);
      dst[0] = blue.of(pixel);
      dst[1] = green.of(pixel);
      dst[2] = red.of(pixel);
      dst[3] = alpha.bits ? alpha.of(pixel) : 255;
      any_alpha = any_alpha || (alpha.bits && dst[3] != 0);
    }
  }
  // A writer that left the alpha at zero everywhere meant an opaque picture.
  has_alpha = alpha.bits && any_alpha;
  if (alpha.bits && !any_alpha)
    for (int32_t y = 0; y < out.height; ++y) {
      if (decode_called_off()) return DecodeError::Unreadable;
      for (int32_t x = 0; x < out.width; ++x) out.row(y)[x * 4 + 3] = 255;
    }
  return DecodeError::None;
}

// Written once, row by row, straight into the file's bytes.
DecodeError write_png(const Image& image, std::vector<uint8_t>& out) {
  BgrRows rows;
  rows.first = image.pixels.get();
  rows.width = image.width;
  rows.height = image.height;
  rows.stride = image.stride;
  rows.with_alpha = true;
  switch (encode_png(rows, out, kMaxReadFileSize)) {
    case PngWrite::Done: return DecodeError::None;
    case PngWrite::BadPixels:
    case PngWrite::TooLarge: return DecodeError::TooLarge;
    case PngWrite::CalledOff: return DecodeError::Unreadable;
    case PngWrite::OutOfMemory:
    case PngWrite::LibraryError: break;
  }
  return DecodeError::OutOfMemory;
}

DecodeError write_bmp(const Image& image, std::vector<uint8_t>& out) {
  const uint64_t stride = bmp_row_stride(static_cast<uint32_t>(image.width));
  const uint64_t rows = stride * uint64_t(image.height);
  if (kBmpFileHeaderSize + kBmpInfoHeaderSize + rows > kMaxReadFileSize) return DecodeError::TooLarge;
  const auto info = bmp_info_header(image.width, image.height, static_cast<uint32_t>(rows));
  const auto file = bmp_file_header(static_cast<uint32_t>(kBmpInfoHeaderSize + rows), kBmpInfoHeaderSize, 24);
  out.assign(file.begin(), file.end());
  out.insert(out.end(), info.begin(), info.end());
  out.resize(out.size() + static_cast<size_t>(rows));
  uint8_t* at = out.data() + kBmpFileHeaderSize + kBmpInfoHeaderSize;
  for (int32_t y = image.height - 1; y >= 0; --y, at += stride) {  // bottom row first
    if (decode_called_off()) return DecodeError::Unreadable;
    const uint8_t* src = image.row(y);
    for (int32_t x = 0; x < image.width; ++x) std::memcpy(at + x * 3, src + x * 4, 3);
  }
  return DecodeError::None;
}

bool paletted(const Header& h) { return h.bits == 1 || h.bits == 4 || h.bits == 8; }

// A paletted DIB becomes a BMP of the same depth: its colour table (filled up to 2^bits
// entries) and its rows as they are, so a 1-bit picture stays an eighth of a 24-bit one.
DecodeError copy_paletted(ByteReader& r, const Header& h, std::vector<uint8_t>& out) {
  if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return DecodeError::Corrupt;
  if (h.compression != kPlainRgb) return DecodeError::Unsupported;
  const int64_t width = h.width, height = std::llabs(int64_t{h.height});
  if (DecodeError e = check_image_size(PixelFormat::Bgra32, width, height); e != DecodeError::None) return e;
  const uint32_t full_table = 1u << h.bits;
  const uint64_t table = h.colours_used ? h.colours_used : full_table;
  if (table > full_table) return DecodeError::Corrupt;
  const uint8_t* colours = r.bytes(4 * table);
  const uint64_t stride = (uint64_t{h.bits} * uint64_t(width) + 31) / 32 * 4;
  const uint8_t* rows = r.bytes(stride * uint64_t(height));
  if (!colours || !rows) return DecodeError::Truncated;
  const uint64_t block = kBmpInfoHeaderSize + 4ull * full_table + stride * uint64_t(height);
  if (kBmpFileHeaderSize + block > kMaxReadFileSize) return DecodeError::TooLarge;
  auto info = bmp_info_header(h.width, h.height, static_cast<uint32_t>(stride * uint64_t(height)));
  info[14] = static_cast<uint8_t>(h.bits);  // bits per pixel; colours used stays 0: the full table
  const auto file = bmp_file_header(static_cast<uint32_t>(block), kBmpInfoHeaderSize, h.bits);
  out.assign(file.begin(), file.end());
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), colours, colours + 4 * table);
  out.resize(out.size() + 4 * (full_table - table), 0);
  out.insert(out.end(), rows, rows + stride * uint64_t(height));
  return DecodeError::None;
}

DecodeError convert(const uint8_t* dib, size_t size, bool keep_alpha, std::vector<uint8_t>& out, BitmapFile* kind) {
  ByteReader r(dib, size);
  Header header;
  if (DecodeError e = read_header(r, header); e != DecodeError::None) return e;
  if (paletted(header)) {
    if (kind) *kind = BitmapFile::Bmp;
    return copy_paletted(r, header, out);
  }
  Image pixels;
  bool has_alpha = false;
  if (DecodeError e = read_pixels(r, header, pixels, has_alpha); e != DecodeError::None) return e;
  const bool png = keep_alpha && has_alpha;
  if (kind) *kind = png ? BitmapFile::Png : BitmapFile::Bmp;
  return png ? write_png(pixels, out) : write_bmp(pixels, out);
}

}  // namespace

DecodeError bitmap_data_to_file(const uint8_t* dib, size_t size, bool keep_alpha, std::vector<uint8_t>& out,
                                BitmapFile* kind) {
  out.clear();
  DecodeError e = DecodeError::None;
  // The file's buffer is as large as the bitmap data says: no memory for it fails this
  // conversion only (libpng's writer answers its own refusals with failure).
  try {
    FileSizedAllocations file_sized;
    e = convert(dib, size, keep_alpha, out, kind);
  } catch (const std::bad_alloc&) {
    e = DecodeError::OutOfMemory;
  }
  if (e == DecodeError::None) return e;
  out = std::vector<uint8_t>();
  return import_ran_out_of_memory() ? DecodeError::OutOfMemory : e;
}

}  // namespace kestrune
