#include "ui/picture/core/webp_animation.h"

#include "ui/picture/core/image_limits.h"
#include "ui/picture/core/png_composite.h"

namespace kestrune {
namespace {

// libwebp's canvas, put on the background: every pixel opaque from here on.
void compose(const uint8_t* frame, uint32_t background, Image& canvas) {
  const size_t row_bytes = size_t(canvas.width) * 4;
  for (int32_t y = 0; y < canvas.height; ++y)
    composite_row_opaque(frame + size_t(y) * row_bytes, canvas.width, background, canvas.row(y));
}

}  // namespace

bool WebpAnimation::open(const uint8_t* data, size_t size, uint32_t background_colorref) {
  decoder_ = std::make_unique<AnimDecoder>(data, size, MODE_BGRA);
  canvas_ = Image();
  background_ = background_colorref;
  loops_played_ = 0;
  previous_timestamp_ = 0;
  delay_ms_ = kZeroDelayMs;
  if (decoder_->open() != DecodeError::None) return false;
  const WebPAnimInfo& info = decoder_->info();
  if (allocate_image(canvas_, PixelFormat::Bgra32, info.canvas_width, info.canvas_height) != DecodeError::None)
    return false;
  // Until the first frame: the background alone (the new pixels are all transparent).
  compose(canvas_.pixels.get(), background_, canvas_);
  return true;
}

bool WebpAnimation::advance() {
  if (!decoder_ || canvas_.empty()) return false;
  WebPAnimDecoder* decoder = decoder_->get();
  if (!WebPAnimDecoderHasMoreFrames(decoder)) {
    const uint32_t loops = decoder_->info().loop_count;
    if (loops != 0 && ++loops_played_ >= loops) return false;
    WebPAnimDecoderReset(decoder);
    previous_timestamp_ = 0;
  }
  uint8_t* frame = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder, &frame, &timestamp)) return false;  // damaged frame: stop here
  compose(frame, background_, canvas_);
  const int duration = timestamp - previous_timestamp_;
  previous_timestamp_ = timestamp;
  delay_ms_ = duration > 0 ? duration : kZeroDelayMs;
  return true;
}

}  // namespace kestrune
