// Plays an animated picture (GIF or WebP, animation_source.h) in a picture box on a thread
// of its own. The thread only advances the canvas (under a lock shared with the box's paint)
// and asks the box to repaint; the box paints background and frame together. Stopping waits
// until the thread has ended.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ui/picture/core/animation_source.h"
#include "ui/win32_handles.h"

namespace kestrune {

class AnimationPlayer {
 public:
  // `data` (a picture of `kind`) must stay valid until the player is stopped or destroyed.
  AnimationPlayer(HWND box, PictureKind kind, const uint8_t* data, size_t size, COLORREF background, int mode);
  ~AnimationPlayer();
  AnimationPlayer(const AnimationPlayer&) = delete;
  AnimationPlayer& operator=(const AnimationPlayer&) = delete;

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
  std::unique_ptr<AnimationSource> animation_;
  bool canvas_ready_ = false;
  UniqueBitmap frame_bitmap_;  // the paint's memory bitmap, kept while the size stays
  SIZE frame_size_{};
};

}  // namespace kestrune
