// Pixels captured from a window or drawn for reference: 24-bit, top row first.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0x00RRGGBB
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
  Pixels crop(int x, int y, int w, int h) const;
  bool operator==(const Pixels& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
};

// What the window shows on the screen (its whole rectangle, frame included).
Pixels capture_window(HWND window);
// The pixels of a memory DC's bitmap.
Pixels pixels_of_bitmap(HDC dc, HBITMAP bitmap, int width, int height);
// Number of pixels that differ.
int count_differences(const Pixels& a, const Pixels& b);

// How far apart two pictures of one size are, per colour channel: the mean and the largest
// difference, in levels.
struct ChannelDifference {
  double mean = 0;
  int largest = 0;
};
ChannelDifference channel_difference(const Pixels& a, const Pixels& b);
// Dispatches pending messages for about `ms` milliseconds (paints complete).
void pump_messages(int ms = 100);
