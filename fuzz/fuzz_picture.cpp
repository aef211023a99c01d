// Fuzzes the picture box's one entry point: recognition and every decoder, JPEG and
// PNG through their libraries, and PNG compositing.
#include "ui/picture/core/picture_decoder.h"
#include "ui/picture/core/png_composite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrune::DecodedPicture picture;
  if (kestrune::decode_picture(data, size, true, picture) == kestrune::DecodeError::None &&
      picture.image.format == kestrune::PixelFormat::Bgra32)
    kestrune::composite_on_background_in_place(picture.image, 0x00F0F0F0);
  return 0;
}
