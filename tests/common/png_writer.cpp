// PNG files for tests, chunk by chunk (png_writer.h).
#include "tests/common/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace test_png {
namespace {

void put32be(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

// Adam7: where each pass starts and how far apart its pixels lie.
constexpr uint32_t kStartX[7] = {0, 4, 0, 2, 0, 1, 0}, kStartY[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr uint32_t kStepX[7] = {8, 8, 4, 4, 2, 2, 1}, kStepY[7] = {8, 8, 8, 4, 4, 2, 2};

// Feeds all the input and drains output in 64 KiB pieces, looping while the buffer fills up or
// input remains.
void deflate_all(z_stream& z, const uint8_t* data, size_t size, int flush, Bytes& out) {
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(size);
  uint8_t buffer[1 << 16];
  do {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    deflate(&z, flush);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
  } while (z.avail_out == 0 || z.avail_in > 0);
}

}  // namespace

// The CRC covers the type and data but not the length, as PNG requires, hence the separate typed
// buffer.
Bytes chunk(const char* type, const Bytes& data) {
  Bytes out;
  put32be(out, uint32_t(data.size()));
  Bytes typed(4 + data.size());
  std::memcpy(typed.data(), type, 4);
  std::copy(data.begin(), data.end(), typed.begin() + 4);
  out.insert(out.end(), typed.begin(), typed.end());
  put32be(out, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
  return out;
}

// Each row is filter byte 0 (none), then bytes from a linear congruential generator whose seed
// carries across rows and passes.
Bytes raw_rows(uint32_t width, uint32_t height, int bits_per_pixel, bool interlaced) {
  Bytes out;
  uint32_t seed = 1;
  auto rows = [&](uint32_t w, uint32_t h) {
    // An empty pass has no rows and no filter bytes at all.
    if (w == 0) return;
    // Rounded up to whole bytes: width 3 at 1 bit per pixel takes one byte.
    const size_t row_bytes = (size_t(w) * bits_per_pixel + 7) / 8;
    for (uint32_t y = 0; y < h; ++y) {
      out.push_back(0);
      for (size_t x = 0; x < row_bytes; ++x) out.push_back(uint8_t((seed = seed * 1103515245u + 12345u) >> 24));
    }
  };
  if (!interlaced) {
    rows(width, height);
    return out;
  }
  // A pass's width is ceil((width - start) / step): width 5 in pass 1 (start 4, step 8) gives 1
  // column, width 4 gives 0.
  for (int pass = 0; pass < 7; ++pass)
    rows(width > kStartX[pass] ? (width - kStartX[pass] + kStepX[pass] - 1) / kStepX[pass] : 0,
         height > kStartY[pass] ? (height - kStartY[pass] + kStepY[pass] - 1) / kStepY[pass] : 0);
  return out;
}

Bytes zlib_stream(const Bytes& raw, const Tail& tail) {
  z_stream z{};
  deflateInit(&z, 6);
  Bytes out;
  deflate_all(z, raw.data(), raw.size(), Z_NO_FLUSH, out);
  // The zero tail is fed in 1 MiB pieces, so it is never held whole.
  const Bytes zeros(1 << 20, 0);
  for (uint64_t left = tail.zeros; left > 0;) {
    const size_t n = size_t(std::min<uint64_t>(left, zeros.size()));
    deflate_all(z, zeros.data(), n, Z_NO_FLUSH, out);
    left -= n;
  }
  Bytes pattern(size_t(tail.pattern_bytes));
  uint32_t seed = 7;
  for (uint8_t& b : pattern) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
  // Z_FINISH closes the stream with its checksum; Z_SYNC_FLUSH leaves it open but byte-aligned, so
  // all the data so far can be decoded.
  deflate_all(z, pattern.data(), pattern.size(), tail.ends ? Z_FINISH : Z_SYNC_FLUSH, out);
  deflateEnd(&z);
  return out;
}

Bytes file(uint32_t width, uint32_t height, int bit_depth, int colour_type, bool interlaced, const Bytes& before_image,
           const Bytes& image_data) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  put32be(ihdr, width);
  put32be(ihdr, height);
  // Compression method 0, filter method 0, then the interlace flag.
  ihdr.insert(ihdr.end(), {uint8_t(bit_depth), uint8_t(colour_type), 0, 0, uint8_t(interlaced ? 1 : 0)});
  const Bytes head = chunk("IHDR", ihdr);
  out.insert(out.end(), head.begin(), head.end());
  out.insert(out.end(), before_image.begin(), before_image.end());
  // IDAT is split into 64 KiB chunks; empty image_data gives no IDAT chunk at all.
  for (size_t at = 0; at < image_data.size(); at += 1 << 16) {
    const Bytes idat = chunk("IDAT", Bytes(image_data.begin() + at,
                                           image_data.begin() + std::min(image_data.size(), at + (1 << 16))));
    out.insert(out.end(), idat.begin(), idat.end());
  }
  const Bytes end = chunk("IEND", {});
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

}  // namespace test_png
