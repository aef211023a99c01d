// The mark is a window property, so any window procedure can answer WM_SETCURSOR from it;
// a child's WM_SETCURSOR reaches its top-level parent first through DefWindowProc.
#include "ui/busy_cursor.h"

namespace kestrune {

namespace {
constexpr char kBusyProp[] = "Kestrune.Busy";
}  // namespace

void set_busy_cursor(HWND window, bool busy) {
  if (!window || !IsWindow(window)) return;
  if (busy) SetPropA(window, kBusyProp, reinterpret_cast<HANDLE>(1));
  else RemovePropA(window, kBusyProp);
  POINT at{};
  if (!GetCursorPos(&at)) return;
  HWND under = WindowFromPoint(at);
  if (under && (under == window || IsChild(window, under)))
    SendMessageA(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

bool show_busy_cursor(HWND window) {
  if (!GetPropA(window, kBusyProp)) return false;
  SetCursor(LoadCursor(nullptr, IDC_APPSTARTING));
  return true;
}

}  // namespace kestrune
