// Playback of an animated WebP onto a canvas, one step at a time (animation_source.h).
// libwebp's animation decoder composes each frame (blending and disposal); here the result
// is put on the box's background as PNG alpha is, timed by the frames' durations, and
// repeated as often as the file's loop count says (0: without end).
#pragma once
#include <memory>
#include <vector>

#include "ui/picture/core/animation_source.h"
#include "ui/picture/core/webp_library.h"

namespace kestrune {

// A WebP frame costs several times a GIF frame to decode. When all of an animation's
// composed frames fit in this many bytes, the first round keeps them and later rounds
// show them without decoding again (a 500 x 500 animation of 10 frames takes 10 MB).
inline constexpr size_t kWebpFrameCacheBytes = size_t{32} << 20;

class WebpAnimation final : public AnimationSource {
 public:
  explicit WebpAnimation(size_t frame_cache_bytes = kWebpFrameCacheBytes) : frame_cache_bytes_(frame_cache_bytes) {}

  bool open(const uint8_t* data, size_t size, uint32_t background_colorref) override;

  // False once the last loop's last frame has been shown.
  bool advance() override;

  // The frame's duration in milliseconds, kZeroDelayMs for a duration of 0.
  int delay_ms() const override { return delay_ms_; }

  const Image& canvas() const override { return *shown_; }

  // Whether later rounds come from the kept frames (for tests and benchmarks).
  bool playing_from_memory() const { return !decoder_ && !frames_.empty(); }

 private:
  struct Frame {
    Image canvas;
    int delay_ms;
  };
  bool decode_next();

  size_t frame_cache_bytes_;
  std::unique_ptr<AnimDecoder> decoder_;  // gone once every frame is kept
  Image canvas_;                          // the frame just decoded
  const Image* shown_ = &canvas_;
  std::vector<Frame> frames_;             // the first round's frames, while they fit
  bool ready_ = false;                    // opened, with a canvas
  bool keeping_ = false;
  size_t next_frame_ = 0;                 // playing from memory: the frame to show next
  uint32_t background_ = 0;
  uint32_t loops_played_ = 0;
  uint32_t loop_count_ = 0;
  int previous_timestamp_ = 0;
  int delay_ms_ = kZeroDelayMs;
};

}  // namespace kestrune
