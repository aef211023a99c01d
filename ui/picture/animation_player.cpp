#include "ui/picture/animation_player.h"

#include <algorithm>

#include "ui/picture/picture_drawing.h"

namespace kestrune {

AnimationPlayer::AnimationPlayer(HWND box, PictureKind kind, const uint8_t* data, size_t size, COLORREF background,
                                 int mode)
    : box_(box),
      data_(data),
      size_(size),
      background_(background),
      stop_event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      mode_(mode),
      animation_(make_animation_source(kind)) {}

AnimationPlayer::~AnimationPlayer() { stop(); }

void AnimationPlayer::start() {
  if (thread_ || !stop_event_ || !animation_) return;
  thread_.reset(CreateThread(nullptr, 0, thread_main, this, 0, nullptr));
}

void AnimationPlayer::stop() {
  if (!thread_) return;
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

// Nothing that waits for the box's thread happens under the lock: the repaint request only
// queues a paint, and the wait between frames holds no lock.
void AnimationPlayer::play() {
  {
    Lock hold(lock_);
    canvas_ready_ = animation_->open(data_, size_, background_);
    if (!canvas_ready_) return;
  }
  for (;;) {
    bool drawn;
    DWORD delay;
    {
      Lock hold(lock_);
      drawn = animation_->advance();
      delay = static_cast<DWORD>(animation_->delay_ms());
    }
    if (!drawn) return;  // reading ended without a frame: the canvas stays as it is
    InvalidateRect(box_, nullptr, FALSE);
    if (WaitForSingleObject(stop_event_.get(), delay) != WAIT_TIMEOUT) return;
  }
}

void AnimationPlayer::draw(HDC dc, const RECT& client, COLORREF background) {
  const int width = std::max<LONG>(client.right - client.left, 1);
  const int height = std::max<LONG>(client.bottom - client.top, 1);
  Lock hold(lock_);
  const DestRect dest = canvas_ready_ ? destination_rect(mode_, width, height, animation_->width(), animation_->height())
                                      : DestRect{0, 0, 0, 0};
  // A frame that covers the whole box is drawn in one pass straight onto it.
  if (dest.x <= 0 && dest.y <= 0 && dest.x + dest.width >= width && dest.y + dest.height >= height) {
    draw_image(dc, animation_->canvas(), DestRect{client.left + dest.x, client.top + dest.y, dest.width, dest.height});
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
  if (canvas_ready_) draw_image(target, animation_->canvas(), dest);
  if (target != dc) BitBlt(dc, client.left, client.top, width, height, target, 0, 0, SRCCOPY);
}

}  // namespace kestrune
