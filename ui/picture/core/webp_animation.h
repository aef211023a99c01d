// Playback of an animated WebP onto a canvas, one step at a time (animation_source.h).
// libwebp's animation decoder composes each frame (blending and disposal); here the result
// is put on the box's background as PNG alpha is, timed by the frames' durations, and
// repeated as often as the file's loop count says (0: without end).
#pragma once
#include <memory>

#include "ui/picture/core/animation_source.h"
#include "ui/picture/core/webp_library.h"

namespace kestrune {

class WebpAnimation final : public AnimationSource {
 public:
  bool open(const uint8_t* data, size_t size, uint32_t background_colorref) override;

  // False once the last loop's last frame has been shown.
  bool advance() override;

  // The frame's duration in milliseconds, kZeroDelayMs for a duration of 0.
  int delay_ms() const override { return delay_ms_; }

  const Image& canvas() const override { return canvas_; }

 private:
  std::unique_ptr<AnimDecoder> decoder_;
  Image canvas_;
  uint32_t background_ = 0;
  uint32_t loops_played_ = 0;
  int previous_timestamp_ = 0;
  int delay_ms_ = kZeroDelayMs;
};

}  // namespace kestrune
