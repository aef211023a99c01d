/*
 * Plays an animation on a thread of its own. start() creates the thread, which opens the animation
 * under the lock, then loops: advance a frame, draw it straight onto the box's window DC, and wait
 * out the frame's delay in 10 ms sleeps that check for a stop. draw() lets the box's paint draw
 * the same canvas under the same lock, so the thread and the paint never touch the animation at
 * once. stop() waits for the thread to end, after which data_ is no longer read.
 */
#include "ui/picture/gif_player.h"

#include "ui/picture/picture_drawing.h"
#include "ui/win32_handles.h"

namespace kestrune {

GifPlayer::GifPlayer(HWND box, const uint8_t* data, size_t size, COLORREF background, int mode)
    : box_(box), data_(data), size_(size), background_(background), mode_(mode) {
  InitializeCriticalSection(&lock_);
}

GifPlayer::~GifPlayer() {
  stop();
  DeleteCriticalSection(&lock_);
}

void GifPlayer::start() {
  if (thread_) return;
  state_ = kRunning;
  thread_ = CreateThread(nullptr, 0, thread_main, this, 0, nullptr);
  // With no thread the state goes back to stopped, and stop() returns at once because thread_ is
  // null.
  if (!thread_) state_ = kStopped;
}

void GifPlayer::stop() {
  if (!thread_) return;
  int running = kRunning;
  // Only a running state becomes a stop request. The play loop checks it at least every 10 ms, so
  // the unbounded wait ends soon after.
  state_.compare_exchange_strong(running, kStopRequested);
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
  state_ = kStopped;
}

DWORD WINAPI GifPlayer::thread_main(void* self) {
  static_cast<GifPlayer*>(self)->play();
  return 0;
}

void GifPlayer::play() {
  {
    EnterCriticalSection(&lock_);
    canvas_ready_ = animation_.open(data_, size_, background_);
    LeaveCriticalSection(&lock_);
  }
  while (canvas_ready_ && !stop_requested()) {
    const DWORD started = GetTickCount();
    EnterCriticalSection(&lock_);
    const bool drawn = animation_.advance();
    if (drawn) {
      WindowDc dc(box_);
      RECT client;
      GetClientRect(box_, &client);
      if (dc.get()) draw_locked(dc.get(), client);
    }
    // The delay is read under the lock because advance() has just set it. With the frame started
    // at tick 1000 and a delay of 100, the thread sleeps until the tick reaches 1100; DWORD
    // subtraction keeps this right across a tick wrap.
    const DWORD delay = static_cast<DWORD>(animation_.delay_ms());
    LeaveCriticalSection(&lock_);
    if (!drawn) break;  // reading ended without a frame: the canvas stays as it is
    while (GetTickCount() - started < delay && !stop_requested()) Sleep(10);
  }
}

void GifPlayer::draw(HDC dc, const RECT& client) {
  EnterCriticalSection(&lock_);
  if (canvas_ready_) draw_locked(dc, client);
  LeaveCriticalSection(&lock_);
}

// The caller holds lock_. The rectangle is recomputed from the client size on every draw, so a
// resized box is followed on the next frame or paint.
void GifPlayer::draw_locked(HDC dc, const RECT& client) {
  const DestRect dest = destination_rect(mode_, client.right - client.left, client.bottom - client.top,
                                         animation_.width(), animation_.height());
  draw_image(dc, animation_.canvas(), dest);
}

}  // namespace kestrune
