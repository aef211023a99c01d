#include "actions/bmp_file.h"

namespace kestrune {

namespace {
template <size_t N>
void put(std::array<uint8_t, N>& a, size_t at, uint32_t v, int bytes) {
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
  put(h, 10, static_cast<uint32_t>(kBmpFileHeaderSize) + header_size + 4 * colours, 4);
  return h;
}

}  // namespace kestrune
