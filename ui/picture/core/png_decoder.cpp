// PNG through libpng's simplified read interface, to 32-bit BGRA (alpha kept).
#include "ui/picture/core/png_decoder.h"

#include <png.h>

#include <cstring>

#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/image_limits.h"
#include "ui/picture/core/png_chunks.h"

namespace kestrune {
namespace {

// What libpng may still read once the last row is decoded: the end of the zlib stream and
// its checksum, and the last IDAT's CRC, take a few bytes in a real file. Past this the
// stream only goes on (a few megabytes inflate to gigabytes), and nothing of it is shown.
constexpr size_t kImageDataAfterLastRow = 4 << 10;

// libpng's state behind the simplified interface. Its control block is private, but its
// first member has been the png_struct since the interface came (libpng 1.6.0); that is all
// we need of it, to be told of every row and to read the image data ourselves.
png_structp png_of(const png_image& image) { return *reinterpret_cast<png_structp const*>(image.opaque); }

// The file from the first IDAT's data on, handed to libpng once its header is read.
struct ImageDataReader {
  const uint8_t* data;
  size_t size;
  size_t at;
  uint32_t height;
  bool interlaced;
  size_t read_after_last_row = 0;
  bool stopped_after_last_row = false;
};

// After the last row libpng has moved past the last pass (interlaced) or row (not).
bool last_row_decoded(png_structp png, const ImageDataReader& reader) {
  return reader.interlaced ? png_get_current_pass_number(png) >= 7 : png_get_current_row_number(png) >= reader.height;
}

// png_error leaves through the simplified interface's own error trap, which frees
// everything; nothing here has a destructor.
void read_image_data(png_structp png, png_bytep out, size_t need) {
  auto* reader = static_cast<ImageDataReader*>(png_get_io_ptr(png));
  if (decode_called_off()) png_error(png, "called off");
  if (last_row_decoded(png, *reader)) {
    reader->read_after_last_row += need;
    if (reader->read_after_last_row > kImageDataAfterLastRow) {
      reader->stopped_after_last_row = true;
      png_error(png, "image data goes on after the last row");
    }
  }
  if (need > reader->size - reader->at) png_error(png, "read beyond end of data");
  std::memcpy(out, reader->data + reader->at, need);
  reader->at += need;
}

// Called after each row (of each pass): a called-off import gives up here.
void stop_when_called_off(png_structp png, png_uint_32, int) {
  if (decode_called_off()) png_error(png, "called off");
}

}  // namespace

DecodeError decode_png(const uint8_t* data, size_t size, Image& out) {
  out = Image();
  PngHeader header;
  if (DecodeError e = read_png_header(data, size, header); e != DecodeError::None) return e;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // The simplified interface catches libpng's own longjmps and keeps its warnings to
  // itself; a failed begin has already freed its state. It reads the header from the kept
  // chunks only, and the image data from the file through read_image_data.
  if (!png_image_begin_read_from_memory(&image, header.bytes.data(), header.bytes.size()))
    return DecodeError::Corrupt;
  image.format = PNG_FORMAT_BGRA;
  DecodeError result = allocate_image(out, PixelFormat::Bgra32, image.width, image.height);
  if (result != DecodeError::None) {
    png_image_free(&image);
    return result;
  }
  ImageDataReader reader{data, size, header.image_data_at, image.height, header.interlaced};
  png_set_read_fn(png_of(image), &reader, read_image_data);
  png_set_read_status_fn(png_of(image), stop_when_called_off);
  const bool finished = png_image_finish_read(&image, nullptr, out.pixels.get(),
                                              static_cast<png_int_32>(out.stride), nullptr);
  png_image_free(&image);  // finish_read frees too; a second free is a no-op
  // Stopped after the last row: every row is in out already, unless libpng reads interlaced
  // 16-bit rows through a row of its own and had not copied the last one yet.
  const bool rows_in_place = !(header.interlaced && header.bit_depth == 16);
  if (!finished && !(reader.stopped_after_last_row && rows_in_place)) {
    out = Image();
    return decode_called_off() ? DecodeError::Unreadable : DecodeError::Corrupt;
  }
  return DecodeError::None;
}

}  // namespace kestrune
