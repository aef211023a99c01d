// PNG through libpng's simplified read interface, to 32-bit BGRA (alpha kept).
#include "ui/picture/core/png_decoder.h"

#include <png.h>

#include <cstring>

#include "ui/picture/core/byte_reader.h"
#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/image_limits.h"

namespace kestrune {
namespace {

// libpng allocates a chunk's stated length before it finds that the data ends first, so
// a few hundred bytes could ask for 2 GB. Every chunk up to IEND must fit the data:
// libpng would fail on one that does not anyway, only later and after the allocation.
bool chunks_fit(const uint8_t* data, size_t size) {
  ByteReader r(data, size);
  r.skip(8);  // signature
  while (r.ok()) {
    const uint8_t* head = r.bytes(8);
    if (!head) return false;
    const uint32_t length = uint32_t{head[0]} << 24 | uint32_t{head[1]} << 16 |
                            uint32_t{head[2]} << 8 | head[3];
    r.skip(uint64_t{length} + 4);  // data and CRC
    if (r.ok() && std::memcmp(head + 4, "IEND", 4) == 0) return true;
  }
  return false;
}

// libpng's state behind the simplified interface. Its control block is private, but its
// first member has been the png_struct since the interface came (libpng 1.6.0); that is all
// we need of it, to be told of every row.
png_structp png_of(const png_image& image) { return *reinterpret_cast<png_structp const*>(image.opaque); }

// Called after each row (of each pass): a called-off import gives up here. png_error leaves
// through the simplified interface's own error trap, which frees everything.
void stop_when_called_off(png_structp png, png_uint_32, int) {
  if (decode_called_off()) png_error(png, "called off");
}

}  // namespace

DecodeError decode_png(const uint8_t* data, size_t size, Image& out) {
  out = Image();
  if (!data || size < 8) return DecodeError::Truncated;
  if (!chunks_fit(data, size)) return DecodeError::Truncated;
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
  png_set_read_status_fn(png_of(image), stop_when_called_off);
  const bool finished = png_image_finish_read(&image, nullptr, out.pixels.get(),
                                              static_cast<png_int_32>(out.stride), nullptr);
  png_image_free(&image);  // finish_read frees too; a second free is a no-op
  if (!finished) {
    out = Image();
    return decode_called_off() ? DecodeError::Unreadable : DecodeError::Corrupt;
  }
  return DecodeError::None;
}

}  // namespace kestrune
