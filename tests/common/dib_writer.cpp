/*
 * Builds a packed DIB: a 124-byte BITMAPV5HEADER, zero-filled and set with little-endian fields,
 * followed directly by 32-bit noise pixels.
 */
#include "tests/common/dib_writer.h"

#include <cstddef>

namespace test_dib {
namespace {
// Little-endian, written in place into bytes that already exist.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
}  // namespace

std::vector<uint8_t> noise_v5(uint32_t width, uint32_t height) {
  std::vector<uint8_t> dib(124, 0);
  put32(dib, 0, 124);
  put32(dib, 4, width);
  put32(dib, 8, height);
  // One plane, 32 bits per pixel.
  dib[12] = 1, dib[14] = 32;
  put32(dib, 16, 3);  // bit fields: red, green, blue and alpha masks follow
  put32(dib, 40, 0x00FF0000), put32(dib, 44, 0x0000FF00), put32(dib, 48, 0x000000FF), put32(dib, 52, 0xFF000000);
  dib.reserve(dib.size() + size_t{width} * height * 4);
  for (uint32_t i = 0; i < width * height; ++i) {
    // A multiplicative hash spreads consecutive indices apart. Setting bit 30 puts 0x40 in the
    // alpha (top) byte, so alpha is never zero; the bytes go out B, G, R, A as the masks expect.
    const uint32_t pixel = (i * 2654435761u) | 0x40000000u;
    for (int b = 0; b < 4; ++b) dib.push_back(uint8_t(pixel >> (8 * b)));
  }
  return dib;
}

}  // namespace test_dib
