// Plays an animated GIF in a picture box on a thread of its own. The canvas is shared
// with the box's paint under a lock; stopping waits until the thread has ended.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "ui/picture/gif_animation.h"

namespace kestrune {

class GifPlayer {
 public:
  // `data` must stay valid until the player is stopped or destroyed.
  GifPlayer(HWND box, const uint8_t* data, size_t size, COLORREF background, int mode);
  ~GifPlayer();
  GifPlayer(const GifPlayer&) = delete;
  GifPlayer& operator=(const GifPlayer&) = delete;

  bool started() const { return thread_ != nullptr; }
  void start();
  // Requests the stop and waits until the thread has ended.
  void stop();
  void set_mode(int mode) { mode_ = mode; }
  // The box's paint: copies the canvas, placed by the display mode, if it exists yet.
  void draw(HDC dc, const RECT& client);

 private:
  enum State { kNotStarted, kRunning, kStopRequested, kStopped };
  static DWORD WINAPI thread_main(void* self);
  void play();
  void draw_locked(HDC dc, const RECT& client);
  bool stop_requested() const { return state_.load() == kStopRequested; }

  HWND box_;
  const uint8_t* data_;
  size_t size_;
  COLORREF background_;
  std::atomic<int> mode_;
  std::atomic<int> state_{kNotStarted};
  HANDLE thread_ = nullptr;
  CRITICAL_SECTION lock_;
  GifAnimation animation_;  // guarded by lock_
  bool canvas_ready_ = false;
};

}  // namespace kestrune
