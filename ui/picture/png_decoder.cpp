// PNG through libpng's simplified read interface, to 32-bit BGRA (alpha kept).
#include "ui/picture/png_decoder.h"

#include <png.h>

#include "ui/picture/image_limits.h"

namespace kestrune {

DecodeError decode_png(const uint8_t* data, size_t size, Image& out) {
  out = Image();
  if (!data || size < 8) return DecodeError::Truncated;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // The simplified interface catches libpng's own longjmps and keeps its warnings to
  // itself; a failed begin has already freed its state.
  if (!png_image_begin_read_from_memory(&image, data, size)) return DecodeError::Corrupt;
  image.format = PNG_FORMAT_BGRA;
  DecodeError result = allocate_image(out, PixelFormat::Bgra32, image.width, image.height);
  if (result != DecodeError::None) {
    png_image_free(&image);
    return result;
  }
  const bool finished = png_image_finish_read(&image, nullptr, out.pixels.get(),
                                              static_cast<png_int_32>(out.stride), nullptr);
  png_image_free(&image);  // finish_read frees too; a second free is a no-op
  if (!finished) {
    out = Image();
    return DecodeError::Corrupt;
  }
  return DecodeError::None;
}

}  // namespace kestrune
