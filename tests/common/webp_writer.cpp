/*
 * Builds an animated WebP in memory: a VP8X header giving the canvas size, an ANIM chunk, then one
 * ANMF chunk per frame that wraps a lossless 1 x 1 picture from libwebp. Every number goes out
 * little-endian through put, and the RIFF size is written last, once the body's length is known.
 */
#include "webp_writer.h"

#include <webp/encode.h>

#include <string>

namespace test_webp {

namespace {
// Writes the low `bytes` bytes of v, least significant first; WebP's 24-bit fields take 3.
void put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += char(v >> (8 * i));
}

// The VP8L chunk (with its padding) of a lossless 1 x 1 picture.
std::string one_pixel_chunk(uint32_t rgba) {
  const uint8_t pixel[4] = {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
  uint8_t* encoded = nullptr;
  const size_t size = WebPEncodeLosslessRGBA(pixel, 1, 1, 4, &encoded);
  std::string chunk(reinterpret_cast<char*>(encoded) + 12, size - 12);  // after RIFF and WEBP
  WebPFree(encoded);
  return chunk;
}
}  // namespace

std::vector<uint8_t> canvas_with_tiny_frames(int side, int frames, int duration_ms) {
  std::string body = "WEBPVP8X";
  put(body, 10, 4);
  body += char(0x12);  // animation and alpha
  // Canvas width and height are stored minus one, so side 4000 is written as 3999.
  put(body, 0, 3), put(body, uint32_t(side - 1), 3), put(body, uint32_t(side - 1), 3);
  body += "ANIM";
  put(body, 6, 4), put(body, 0xFFFFFFFF, 4), put(body, 0, 2);  // background, loop forever
  for (int frame = 0; frame < frames; ++frame) {
    const std::string chunk = one_pixel_chunk(frame % 2 ? 0x0000FFFF : 0xFF0000FF);
    body += "ANMF";
    put(body, uint32_t(16 + chunk.size()), 4);
    put(body, 0, 3), put(body, 0, 3), put(body, 0, 3), put(body, 0, 3);  // at 0,0, 1 x 1
    put(body, uint32_t(duration_ms), 3);
    body += char(0);
    body += chunk;
  }
  std::string file = "RIFF";
  put(file, uint32_t(body.size()), 4);
  file += body;
  return std::vector<uint8_t>(file.begin(), file.end());
}

}  // namespace test_webp
