// Plays an animated picture (GIF or WebP, animation_source.h) in a picture box on a thread
// of its own. The thread alone advances the canvas and shrinks each frame to the size the
// box shows it at; under a lock shared with the box's paint it only hands the shown frame
// over, so a paint never waits for composing or shrinking. The box paints background and
// frame together. Stopping waits until the thread has ended.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ui/picture/core/animation_source.h"
#include "ui/picture/core/image.h"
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
  // The canvas as the box shows it now: shrunk by area to the destination where it is
  // larger. Reads the canvas: only the player's thread, or anyone once it has ended.
  bool prepare_frame(int mode, Image& shown) const;

  HWND box_;
  const uint8_t* data_;
  size_t size_;
  COLORREF background_;
  UniqueHandle stop_event_;  // set to end the thread's wait at once
  std::atomic<bool> stopping_{false};  // the frame's decoders look at it
  UniqueHandle thread_;
  std::unique_ptr<AnimationSource> animation_;  // the player's thread's alone while it runs
  CriticalSection lock_;     // guards what follows
  int mode_;
  bool canvas_ready_ = false;
  bool finished_ = false;    // the thread has ended: the canvas stays as it is
  int32_t canvas_width_ = 0, canvas_height_ = 0;
  Image shown_;              // the current frame at the size the box shows it
  UniqueBitmap frame_bitmap_;  // the paint's memory bitmap, kept while the size stays
  SIZE frame_size_{};
};

}  // namespace kestrune
