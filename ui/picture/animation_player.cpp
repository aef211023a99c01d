#include "ui/picture/animation_player.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ui/picture/core/area_resample.h"
#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/display_mode.h"
#include "ui/picture/picture_drawing.h"

namespace kestrune {

AnimationPlayer::AnimationPlayer(HWND box, PictureKind kind, const uint8_t* data, size_t size, COLORREF background,
                                 int mode)
    : box_(box),
      data_(data),
      size_(size),
      background_(background),
      stop_event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      animation_(make_animation_source(kind)),
      mode_(mode) {}

AnimationPlayer::~AnimationPlayer() { stop(); }

void AnimationPlayer::start() {
  if (thread_ || !stop_event_ || !animation_) return;
  thread_.reset(CreateThread(nullptr, 0, thread_main, this, 0, nullptr));
}

void AnimationPlayer::stop() {
  if (!thread_) return;
  stopping_ = true;  // a frame being decoded gives up at its next row or block of codes
  SetEvent(stop_event_.get());
  WaitForSingleObject(thread_.get(), INFINITE);
  thread_.reset();
}

void AnimationPlayer::set_mode(int mode) {
  Lock hold(lock_);
  mode_ = mode;
}

DWORD WINAPI AnimationPlayer::thread_main(void* self) {
  static_cast<AnimationPlayer*>(self)->play();
  return 0;
}

bool AnimationPlayer::prepare_frame(int mode, Image& shown) const {
  RECT client{};
  GetClientRect(box_, &client);
  const Image& canvas = animation_->canvas();
  const DestRect dest = destination_rect(mode, std::max<LONG>(client.right - client.left, 1),
                                         std::max<LONG>(client.bottom - client.top, 1), canvas.width, canvas.height);
  const int32_t width = std::clamp(dest.width, 1, canvas.width), height = std::clamp(dest.height, 1, canvas.height);
  if (width == canvas.width && height == canvas.height) {
    shown = Image();
    shown.format = canvas.format;
    shown.width = canvas.width;
    shown.height = canvas.height;
    shown.stride = canvas.stride;
    shown.palette = canvas.palette;
    const size_t bytes = canvas.stride * size_t(canvas.height);
    shown.pixels.reset(new (std::nothrow) uint8_t[bytes]);
    if (!shown.pixels) return false;
    std::memcpy(shown.pixels.get(), canvas.pixels.get(), bytes);
    return true;
  }
  return resample_area(canvas, width, height, shown);
}

// The canvas is this thread's: composing and shrinking take no lock. Nothing that waits for
// the box's thread happens under the lock: the repaint request only queues a paint, and
// the wait between frames holds no lock.
void AnimationPlayer::play() {
  CancelScope cancel(stopping_);
  if (animation_->open(data_, size_, background_)) {
    // advance() false: reading ended without a frame, and the canvas stays as it is.
    while (animation_->advance()) {
      int mode;
      {
        Lock hold(lock_);
        mode = mode_;
      }
      Image shown;
      const bool prepared = prepare_frame(mode, shown);
      {
        Lock hold(lock_);
        canvas_ready_ = true;
        canvas_width_ = animation_->width();
        canvas_height_ = animation_->height();
        if (prepared) shown_ = std::move(shown);
      }
      InvalidateRect(box_, nullptr, FALSE);
      if (WaitForSingleObject(stop_event_.get(), static_cast<DWORD>(animation_->delay_ms())) != WAIT_TIMEOUT) break;
    }
  }
  Lock hold(lock_);
  finished_ = true;
}

void AnimationPlayer::draw(HDC dc, const RECT& client, COLORREF background) {
  const int width = std::max<LONG>(client.right - client.left, 1);
  const int height = std::max<LONG>(client.bottom - client.top, 1);
  Lock hold(lock_);
  const DestRect dest = canvas_ready_ ? destination_rect(mode_, width, height, canvas_width_, canvas_height_)
                                      : DestRect{0, 0, 0, 0};
  // After the last frame, a changed box or mode is shrunk for here once: the canvas no
  // longer changes. While playing, the next frame comes at the new size.
  if (finished_ && canvas_ready_ &&
      (shown_.width != std::clamp(dest.width, 1, canvas_width_) ||
       shown_.height != std::clamp(dest.height, 1, canvas_height_))) {
    Image shown;
    if (prepare_frame(mode_, shown)) shown_ = std::move(shown);
  }
  // A frame that covers the whole box is drawn in one pass straight onto it.
  if (dest.x <= 0 && dest.y <= 0 && dest.x + dest.width >= width && dest.y + dest.height >= height) {
    draw_image(dc, shown_, DestRect{client.left + dest.x, client.top + dest.y, dest.width, dest.height});
    return;
  }
  // Otherwise background and frame meet in a memory bitmap first (kept for the next paints),
  // so the screen never shows the background alone between two frames.
  if (!frame_bitmap_ || frame_size_.cx != width || frame_size_.cy != height) {
    frame_bitmap_.reset(CreateCompatibleBitmap(dc, width, height));
    frame_size_ = SIZE{width, height};
  }
  UniqueMemDc memory(frame_bitmap_ ? CreateCompatibleDC(dc) : nullptr);
  HDC target = memory ? memory.get() : dc;  // no memory for the copy: paint directly
  SelectGuard select(memory ? memory.get() : nullptr, memory ? frame_bitmap_.get() : nullptr);
  const RECT area{0, 0, width, height};
  FillRect(target, &area, UniqueBrush(CreateSolidBrush(background)).get());
  if (canvas_ready_) draw_image(target, shown_, dest);
  if (target != dc) BitBlt(dc, client.left, client.top, width, height, target, 0, 0, SRCCOPY);
}

}  // namespace kestrune
