// The busy-but-usable cursor (the arrow with an hourglass) over a top-level window and its
// controls while work goes on in the background.
#pragma once
#include <windows.h>

namespace kestrune {

// Marks `window` busy or not and shows the matching cursor at once if it is over it.
void set_busy_cursor(HWND window, bool busy);

// For the window's WM_SETCURSOR: sets the busy cursor and returns true when it is marked.
bool show_busy_cursor(HWND window);

}  // namespace kestrune
