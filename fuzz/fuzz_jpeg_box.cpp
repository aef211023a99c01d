// Fuzzes JPEG as a picture box decodes it: at the scale its box shows it (1/8 to 1), and
// turned as its Exif orientation says. The first three bytes choose the box (its width,
// height and display mode); the rest is the file.
#include "ui/picture/core/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const kestrune::DrawTarget box{data[2] % 4, 1 + data[0], 1 + data[1]};
  kestrune::Image image;
  int32_t width = 0, height = 0;
  kestrune::decode_jpeg_for(data + 3, size - 3, box, image, width, height);
  return 0;
}
