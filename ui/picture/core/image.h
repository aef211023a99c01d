// A decoded still picture as the picture box keeps it: pixels top row first, each row
// padded to a multiple of 4 bytes, so the block can be handed to a DIB unchanged.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kestrune {

enum class PixelFormat {
  Bgr24,     // JPEG, BMP: blue, green, red
  Bgra32,    // PNG: blue, green, red, alpha (not premultiplied)
  Indexed8,  // GIF, PCX: one palette index per byte
};

struct Image {
  PixelFormat format = PixelFormat::Bgr24;
  int32_t width = 0;
  int32_t height = 0;
  size_t stride = 0;                   // bytes per row, a multiple of 4
  std::unique_ptr<uint8_t[]> pixels;   // stride * height bytes
  // Indexed8 only: 256 entries laid out like RGBQUAD (blue | green << 8 | red << 16).
  std::array<uint32_t, 256> palette{};

  bool empty() const { return !pixels; }
  uint8_t* row(int32_t y) { return pixels.get() + static_cast<size_t>(y) * stride; }
  const uint8_t* row(int32_t y) const { return pixels.get() + static_cast<size_t>(y) * stride; }
};

enum class DecodeError {
  None,
  Truncated,     // data ends before the picture is complete
  Unsupported,   // a variant the decoder does not handle (compression, depth, ...)
  Corrupt,       // inconsistent header or stream
  TooLarge,      // beyond the size limits (image_limits.h)
  OutOfMemory,   // the pixel buffer could not be allocated
  Unreadable,    // the bytes themselves could not all be read (a file streamed in)
};

}  // namespace kestrune
