// The real main window built in a benchmark process, and what the avatar benchmarks do to
// it: a picture dropped as the program takes it, repaints, libjpeg-turbo alone beside it,
// and memory figures.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/main_window.h"
#include "ui/property_value.h"

namespace bench {

// The main window as the program builds it, without the welcome box; null on failure.
std::unique_ptr<kestrune::MainWindow> build_main_window();
HWND control(uint32_t number);
// The paint of one window, done before this returns.
void repaint_now(HWND w);
// The colour at the centre of a window as the screen shows it.
COLORREF centre_pixel(HWND w);
std::string temp_path(const char* name);

// Counts and times the WM_PAINT messages a window's own procedure handles, so a figure can
// show that a repaint really painted.
struct PaintWatch {
  WNDPROC original = nullptr;
  int count = 0;
  double last_ms = 0;
};
extern PaintWatch g_paint_watch;
void watch_paints(HWND w);
void unwatch_paints(HWND w);

// libjpeg-turbo alone: default settings (scaled by 1/scale_denom), every scanline into one
// buffer; returns the time in ms (-1 on error).
double libjpeg_decode_ms(const kestrune::ByteSet& bytes, unsigned scale_denom, uint32_t& checksum);

struct Drop {
  bool shown = false;
  double read_ms = 0, decode_ms = 0, paint_ms = 0, total_ms = 0;
};
// The file opened, then read on its own thread while 图片框2 decodes it (and paints it into
// its cache), then the box's repaint: as the drop handler does it.
Drop drop_avatar(const std::string& path);
// What the drop handler does after setting the picture: hide and show 图片框1, which
// repaints the whole picture area (done here at once instead of at the next message).
double handler_area_repaint_ms();
void put_back(const kestrune::ByteSet& stored_avatar);

// Samples the process's private bytes every millisecond: under Wine the "peak" counter of
// GetProcessMemoryInfo may only be the current value.
class Sampler {
 public:
  Sampler();
  ~Sampler();
  Sampler(const Sampler&) = delete;
  Sampler& operator=(const Sampler&) = delete;
  // The highest value seen since the last call.
  double take();

 private:
  static DWORD WINAPI run(void* self);
  std::atomic<bool> stop_{false};
  std::atomic<double> max_pagefile_mb_{0};
  HANDLE thread_ = nullptr;
};

}  // namespace bench
