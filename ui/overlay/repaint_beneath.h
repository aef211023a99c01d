// Redraws, at once, everything beneath a window of the main window and then the window
// itself, so that an overlay label's old text disappears before the new one is drawn.
#pragma once
#include <windows.h>

namespace kestrune {

void repaint_beneath(HWND label);

}  // namespace kestrune
