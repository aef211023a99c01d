// Size limits for decoded pictures and the one allocation helper every decoder uses.
#include "ui/picture/core/image_limits.h"

#include <new>

namespace kestrune {

int bytes_per_pixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::Bgr24: return 3;
    case PixelFormat::Bgra32: return 4;
    case PixelFormat::Indexed8: return 1;
  }
  return 4;
}

int64_t row_stride(PixelFormat format, int64_t width) {
  return (width * bytes_per_pixel(format) + 3) & ~int64_t{3};
}

DecodeError check_image_size(PixelFormat format, int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return DecodeError::Corrupt;
  if (width > kMaxImageSide || height > kMaxImageSide) return DecodeError::TooLarge;
  // Both sides are at most 65535, so the product stays far below 2^63.
  if (row_stride(format, width) * height > kMaxPixelBytes) return DecodeError::TooLarge;
  return DecodeError::None;
}

DecodeError allocate_image(Image& img, PixelFormat format, int64_t width, int64_t height) {
  img = Image();
  if (DecodeError e = check_image_size(format, width, height); e != DecodeError::None) return e;
  const int64_t stride = row_stride(format, width);
  // The limit keeps the size below 2^31, so it fits size_t on 32-bit Windows too.
  const size_t bytes = static_cast<size_t>(stride * height);
  img.pixels.reset(new (std::nothrow) uint8_t[bytes]());
  if (!img.pixels) return DecodeError::OutOfMemory;
  img.format = format;
  img.width = static_cast<int32_t>(width);
  img.height = static_cast<int32_t>(height);
  img.stride = static_cast<size_t>(stride);
  return DecodeError::None;
}

}  // namespace kestrune
