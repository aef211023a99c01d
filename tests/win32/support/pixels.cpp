/*
 * Captures and compares pictures as 0x00RRGGBB values, top row first. capture_window copies the
 * window's DC into a memory bitmap and reads it back through pixels_of_bitmap. count_differences
 * and channel_difference compare two captures, and pump_messages lets paints finish before a
 * capture.
 */
#include "support/pixels.h"

#include <algorithm>
#include <cstdlib>

Pixels Pixels::crop(int x, int y, int w, int h) const {
  Pixels p;
  p.width = w;
  p.height = h;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) p.rgb.push_back(at(x + i, y + j));
  return p;
}

Pixels pixels_of_bitmap(HDC dc, HBITMAP bitmap, int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height asks GetDIBits for a top-down layout, so row 0 is the top row, as at()
  // expects.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  Pixels p;
  p.width = width;
  p.height = height;
  p.rgb.resize(static_cast<size_t>(width) * height);
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), p.rgb.data(), &info, DIB_RGB_COLORS);
  // With 32-bit BI_RGB, blue is the low byte and the top byte is undefined; clearing it makes
  // equal colours compare equal.
  for (uint32_t& v : p.rgb) v &= 0x00FFFFFF;
  return p;
}

Pixels capture_window(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC source = GetWindowDC(window);
  HDC memory = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateCompatibleBitmap(source, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, source, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  Pixels p = pixels_of_bitmap(memory, bitmap, w, h);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, source);
  return p;
}

int count_differences(const Pixels& a, const Pixels& b) {
  // -1 marks pictures of different sizes, which cannot be compared pixel by pixel.
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) n += a.rgb[i] != b.rgb[i];
  return n;
}

void pump_messages(int ms) {
  const DWORD until = GetTickCount() + static_cast<DWORD>(ms);
  // The deadline test casts the difference to signed so the loop still ends when GetTickCount
  // wraps; the queue is drained at least once, even when ms is zero or negative.
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(5);
  } while (static_cast<LONG>(until - GetTickCount()) > 0);
}

ChannelDifference channel_difference(const Pixels& a, const Pixels& b) {
  ChannelDifference d;
  // Different sizes or empty pictures report the largest difference, 255, in both fields.
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return ChannelDifference{255, 255};
  long long sum = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const int one = std::abs(static_cast<int>((a.rgb[i] >> shift) & 0xFF) - static_cast<int>((b.rgb[i] >> shift) & 0xFF));
      sum += one;
      d.largest = std::max(d.largest, one);
    }
  // The mean covers every channel of every pixel: two 1-pixel pictures that differ by 30 in red
  // only give a sum of 30 and a mean of 10.
  d.mean = static_cast<double>(sum) / (static_cast<double>(a.rgb.size()) * 3);
  return d;
}
