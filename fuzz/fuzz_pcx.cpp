// Fuzzes the PCX decoder.
#include "ui/picture/core/pcx_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrune::Image img;
  kestrune::decode_pcx(data, size, img);
  return 0;
}
