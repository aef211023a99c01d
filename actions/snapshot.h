// A snapshot of what a window shows, as the bytes of a 24-bit BMP file.
#pragma once
#include <windows.h>

#include "ui/property_value.h"

namespace kestrune {

// Captures the window's whole rectangle (frame included) from the screen as it is, without
// asking for a repaint. width/height 0: the captured size; positive: that size, stretched;
// -p: p percent of the captured size (p at least 10). Handle 0 captures the primary screen.
// Empty when the handle names no window, a size comes out at 0 or below, or memory runs out.
ByteSet snapshot_window(HWND window, int width = 0, int height = 0);

}  // namespace kestrune
