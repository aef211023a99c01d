#include "ui/button.h"

#include "ui/fonts.h"

namespace kestrune {

bool Button::create(HWND parent, int child_id) {
  // Not a default button: Enter clicks nothing. Long captions may wrap.
  const DWORD style = WS_TABSTOP | WS_CLIPSIBLINGS | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE;
  if (!create_window(0, "BUTTON", row_.text, style, parent, child_id)) return false;
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(default_gui_font()), FALSE);
  return true;
}

}  // namespace kestrune
