// Plays an animated GIF in a picture box on a thread of its own. The thread only advances
// the canvas (under a lock shared with the box's paint) and asks the box to repaint; the
// box paints background and frame together. Stopping waits until the thread has ended.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "ui/picture/core/gif_animation.h"
#include "ui/win32_handles.h"

namespace kestrune {

class GifPlayer {
 public:
  // `data` must stay valid until the player is stopped or destroyed.
  GifPlayer(HWND box, const uint8_t* data, size_t size, COLORREF background, int mode);
  ~GifPlayer();
  GifPlayer(const GifPlayer&) = delete;
  GifPlayer& operator=(const GifPlayer&) = delete;

  bool started() const { return static_cast<bool>(thread_); }
  void start();
  // Requests the stop and waits until the thread has ended.
  void stop();
  void set_mode(int mode);
  // The box's paint: the background and, once there is one, the current frame placed by
  // the display mode, over the whole client area.
  void draw(HDC dc, const RECT& client, COLORREF background);

 private:
  static DWORD WINAPI thread_main(void* self);
  void play();

  HWND box_;
  const uint8_t* data_;
  size_t size_;
  COLORREF background_;
  UniqueHandle stop_event_;  // set to end the thread's wait at once
  UniqueHandle thread_;
  CriticalSection lock_;     // guards what follows
  int mode_;
  GifAnimation animation_;
  bool canvas_ready_ = false;
  UniqueBitmap frame_bitmap_;  // the paint's memory bitmap, kept while the size stays
  SIZE frame_size_{};
};

}  // namespace kestrune
