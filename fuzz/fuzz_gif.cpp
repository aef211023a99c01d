// Fuzzes the GIF still decoder and a bounded run of playback steps.
#include "ui/picture/core/gif_animation.h"
#include "ui/picture/core/gif_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrune::Image img;
  bool animated = false;
  kestrune::decode_gif_still(data, size, img, animated);
  kestrune::GifAnimation animation;
  if (animation.open(data, size, 0x00C0C0C0))
    for (int step = 0; step < 8 && animation.advance(); ++step) {
    }
  return 0;
}
