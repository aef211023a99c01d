// Fuzzes WebP: the still decode in full and at a box's scale (libwebp's scaling), and an
// animation played for a few dozen frames.
#include "ui/picture/core/webp_animation.h"
#include "ui/picture/core/webp_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrune::WebpStill still;
  kestrune::decode_webp_for(data, size, kestrune::DrawTarget{}, still);
  kestrune::decode_webp_for(data, size, kestrune::DrawTarget{2, 13, 9}, still);
  kestrune::WebpAnimation animation;
  if (animation.open(data, size, 0x00F0F0F0))
    for (int frame = 0; frame < 40 && animation.advance(); ++frame) {
    }
  return 0;
}
