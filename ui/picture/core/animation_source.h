// What the playback thread plays: an animation drawn onto a canvas one frame at a time.
// No threads and no clock here: the Windows layer calls advance(), copies the canvas and
// waits delay_ms(). GIF and WebP animations are both played through this.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ui/picture/core/image.h"
#include "ui/picture/core/recognize.h"

namespace kestrune {

// A frame that asks for no time at all is shown this long (as browsers do, roughly).
inline constexpr int kZeroDelayMs = 50;

class AnimationSource {
 public:
  virtual ~AnimationSource() = default;

  // Reads the header and makes the canvas, filled with background_colorref (0x00BBGGRR,
  // already resolved from any system colour). data must outlive the source. False when
  // the header or canvas fails.
  virtual bool open(const uint8_t* data, size_t size, uint32_t background_colorref) = 0;

  // Draws the next frame onto the canvas. False when there is none to draw (the file's
  // frames end, its loops are played out, or memory runs out); the canvas keeps what it
  // shows and playback ends.
  virtual bool advance() = 0;

  // How long the frame just drawn stays, in milliseconds.
  virtual int delay_ms() const = 0;

  // Top row first, 32-bit blue, green, red and 0xFF: every pixel already on the background.
  virtual const Image& canvas() const = 0;

  int32_t width() const { return canvas().width; }
  int32_t height() const { return canvas().height; }
};

// The animation source for pictures of `kind`; null for kinds that never move.
std::unique_ptr<AnimationSource> make_animation_source(PictureKind kind);

}  // namespace kestrune
