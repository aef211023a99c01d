#include "ui/picture/core/webp_animation.h"

#include <cstring>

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
  ready_ = false;
  canvas_ = Image();
  shown_ = &canvas_;
  frames_.clear();
  next_frame_ = 0;
  background_ = background_colorref;
  loops_played_ = 0;
  previous_timestamp_ = 0;
  delay_ms_ = kZeroDelayMs;
  if (decoder_->open() != DecodeError::None) return false;
  const WebPAnimInfo& info = decoder_->info();
  loop_count_ = info.loop_count;
  if (allocate_image(canvas_, PixelFormat::Bgra32, info.canvas_width, info.canvas_height) != DecodeError::None)
    return false;
  // Until the first frame: the background alone (the new pixels are all transparent).
  compose(canvas_.pixels.get(), background_, canvas_);
  // The budget counts each kept frame's own bookkeeping too, so that a file of very many
  // tiny frames keeps none.
  const uint64_t per_frame = uint64_t{canvas_.stride} * uint64_t(canvas_.height) + sizeof(Frame);
  keeping_ = info.frame_count > 1 && per_frame * info.frame_count <= frame_cache_bytes_;
  if (keeping_) frames_.reserve(info.frame_count);
  ready_ = true;
  return true;
}

bool WebpAnimation::advance() {
  if (!ready_) return false;
  if (!decoder_) {  // every frame is kept: no decoding
    if (next_frame_ == frames_.size()) {
      if (loop_count_ != 0 && ++loops_played_ >= loop_count_) return false;
      next_frame_ = 0;
    }
    const Frame& frame = frames_[next_frame_++];
    shown_ = &frame.canvas;
    delay_ms_ = frame.delay_ms;
    return true;
  }
  WebPAnimDecoder* decoder = decoder_->get();
  if (!WebPAnimDecoderHasMoreFrames(decoder)) {
    if (keeping_ && !frames_.empty()) {  // the first round is over and all of it is kept
      decoder_.reset();
      canvas_ = Image();
      next_frame_ = frames_.size();  // the round just played ends here: counted below
      return advance();
    }
    if (loop_count_ != 0 && ++loops_played_ >= loop_count_) return false;
    WebPAnimDecoderReset(decoder);
    previous_timestamp_ = 0;
  }
  return decode_next();
}

bool WebpAnimation::decode_next() {
  WebPAnimDecoder* decoder = decoder_->get();
  uint8_t* frame = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder, &frame, &timestamp)) return false;  // damaged frame: stop here
  compose(frame, background_, canvas_);
  shown_ = &canvas_;
  const int duration = timestamp - previous_timestamp_;
  previous_timestamp_ = timestamp;
  delay_ms_ = duration > 0 ? duration : kZeroDelayMs;
  if (keeping_) {
    Frame kept{Image(), delay_ms_};
    if (allocate_image(kept.canvas, PixelFormat::Bgra32, canvas_.width, canvas_.height) == DecodeError::None) {
      std::memcpy(kept.canvas.pixels.get(), canvas_.pixels.get(), canvas_.stride * size_t(canvas_.height));
      frames_.push_back(std::move(kept));
    } else {  // no room after all: decode every round
      keeping_ = false;
      frames_.clear();
      frames_.shrink_to_fit();
    }
  }
  return true;
}

}  // namespace kestrune
