// Fuzzes AVIF: libheif's container parsing and dav1d's decoding through the one call the
// picture box makes.
#include "ui/picture/core/avif_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrune::Image image;
  kestrune::decode_avif(data, size, image);
  return 0;
}
