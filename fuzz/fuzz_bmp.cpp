// Fuzzes the BMP decoder.
#include "ui/picture/core/bmp_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrune::Image img;
  kestrune::decode_bmp(data, size, img);
  return 0;
}
