// Animation playback as the avatar box runs it: the picture is decoded as for the box, and
// when it moves, its animation source is opened on the same bytes and stepped for a few
// rounds' worth of frames. Every frame keeps the canvas it opened with and asks for time.
#include <cstddef>
#include <cstdint>

#include "ui/picture/core/animation_source.h"
#include "ui/picture/core/picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrune::DecodedPicture picture;
  if (kestrune::decode_picture(data, size, true, picture) != kestrune::DecodeError::None || !picture.animated)
    return 0;
  const auto animation = kestrune::make_animation_source(picture.kind);
  picture = kestrune::DecodedPicture();  // the box's still is not kept while it plays
  if (!animation) __builtin_trap();  // said to move, but nothing plays it
  if (!animation->open(data, size, 0x00F0F0F0)) return 0;
  const int32_t width = animation->width(), height = animation->height();
  if (width <= 0 || height <= 0) __builtin_trap();
  // Enough steps for a short animation's later rounds (kept frames, disposal put back), few
  // enough that a file of many frames costs no more than its first 256.
  for (int step = 0; step < 256 && animation->advance(); ++step)
    if (animation->width() != width || animation->height() != height || animation->delay_ms() <= 0)
      __builtin_trap();
  return 0;
}
