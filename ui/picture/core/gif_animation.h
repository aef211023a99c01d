// Playback of an animated GIF onto a canvas, one step at a time (animation_source.h).
// The images repeat without end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ui/picture/core/animation_source.h"
#include "ui/picture/core/gif_decoder.h"
#include "ui/picture/core/image.h"

namespace kestrune {

class GifAnimation final : public AnimationSource {
 public:
  // Reads the header and makes the canvas at the logical screen size, filled with
  // background_colorref (0x00BBGGRR, already resolved from any system colour).
  // data must outlive the animation. False when the header or canvas fails.
  bool open(const uint8_t* data, size_t size, uint32_t background_colorref) override;

  // One playback step: put back the area saved before the previous frame if its
  // disposal was 2 or 3, read the next frame, save the area it covers if its own
  // disposal is 2 or 3, and draw it at its offset, leaving out pixels whose index is
  // the transparent index when transparency is on. False when reading ends without a
  // frame (or memory for the saved area runs out); the canvas keeps what it shows.
  bool advance() override;

  // How long the frame just drawn stays: its delay x 10 ms, kZeroDelayMs for a delay of 0.
  int delay_ms() const override { return delay_ms_; }

  const Image& canvas() const override { return canvas_; }

 private:
  GifDecoder decoder_;
  Image canvas_;
  std::unique_ptr<uint32_t[]> saved_;  // canvas under the last frame of disposal 2 or 3
  size_t saved_capacity_ = 0;
  int32_t saved_left_ = 0, saved_top_ = 0, saved_width_ = 0, saved_height_ = 0;
  uint8_t previous_disposal_ = 0;
  int delay_ms_ = kZeroDelayMs;
};

}  // namespace kestrune
