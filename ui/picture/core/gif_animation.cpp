// Playback of an animated GIF onto a 32-bit canvas, one step at a time.
#include "ui/picture/core/gif_animation.h"

#include <cstring>
#include <new>

#include "ui/picture/core/image_limits.h"

namespace kestrune {
namespace {

constexpr uint32_t kOpaque = 0xFF000000;

uint32_t* canvas_row(Image& canvas, int32_t y) {
  return reinterpret_cast<uint32_t*>(canvas.row(y));
}

}  // namespace

bool GifAnimation::open(const uint8_t* data, size_t size, uint32_t background_colorref) {
  canvas_ = Image();
  saved_.reset();
  saved_capacity_ = 0;
  saved_width_ = saved_height_ = 0;
  previous_disposal_ = 0;
  delay_ms_ = kZeroDelayMs;
  if (decoder_.open(data, size) != DecodeError::None) return false;
  const int32_t w = decoder_.screen_width(), h = decoder_.screen_height();
  if (allocate_image(canvas_, PixelFormat::Bgra32, w, h) != DecodeError::None) return false;
  // COLORREF is red in the low byte; the canvas wants blue there.
  const uint32_t background = kOpaque | (background_colorref & 0xFF) << 16 |
                              (background_colorref & 0xFF00) | (background_colorref >> 16 & 0xFF);
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = canvas_row(canvas_, y);
    for (int32_t x = 0; x < w; ++x) row[x] = background;
  }
  return true;
}

bool GifAnimation::advance() {
  if (canvas_.empty()) return false;
  // The next frame is read before the shown one is disposed of: when it is cut or
  // damaged, the canvas keeps the last complete frame.
  GifFrame frame;
  if (decoder_.next_frame(frame) != GifStep::Frame) return false;
  if (previous_disposal_ == 2 || previous_disposal_ == 3) {
    for (int32_t y = 0; y < saved_height_; ++y)
      std::memcpy(canvas_row(canvas_, saved_top_ + y) + saved_left_,
                  saved_.get() + size_t(y) * size_t(saved_width_), size_t(saved_width_) * 4);
  }
  previous_disposal_ = 0;

  if (frame.disposal == 2 || frame.disposal == 3) {
    // Grows to the largest area saved so far, never beyond the screen.
    const size_t area = size_t(frame.width) * size_t(frame.height);
    if (area > saved_capacity_) {
      saved_.reset(new (std::nothrow) uint32_t[area]);
      saved_capacity_ = saved_ ? area : 0;
      if (!saved_) return false;
    }
    saved_left_ = frame.left;
    saved_top_ = frame.top;
    saved_width_ = frame.width;
    saved_height_ = area ? frame.height : 0;  // a frame off the screen saves nothing
    for (int32_t y = 0; y < saved_height_; ++y)
      std::memcpy(saved_.get() + size_t(y) * size_t(frame.width),
                  canvas_row(canvas_, frame.top + y) + frame.left, size_t(frame.width) * 4);
  }
  previous_disposal_ = frame.disposal;

  const GifPalette& palette = *frame.palette;
  for (int32_t y = 0; y < frame.height; ++y) {
    const uint8_t* src = frame.pixels + size_t(y) * size_t(frame.width);
    uint32_t* dst = canvas_row(canvas_, frame.top + y) + frame.left;
    if (frame.transparent) {
      const uint8_t skip = frame.transparent_index;
      for (int32_t x = 0; x < frame.width; ++x)
        if (src[x] != skip) dst[x] = kOpaque | palette[src[x]];
    } else {
      for (int32_t x = 0; x < frame.width; ++x) dst[x] = kOpaque | palette[src[x]];
    }
  }
  delay_ms_ = frame.delay ? frame.delay * 10 : kZeroDelayMs;
  return true;
}

}  // namespace kestrune
