// Shows a box's shortcut menu and says which item was chosen.
#pragma once
#include <windows.h>

namespace kestrune {

// Tracks `menu` (which it destroys) at the screen point `at`, or, for (-1, -1) (the menu
// key), at the middle of `box`. The item's number, or 0 when none was chosen.
UINT track_box_menu(HMENU menu, POINT at, HWND box);

}  // namespace kestrune
