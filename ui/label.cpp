/*
 * A registered child window class that paints its own single-line caption, building a font from
 * its stored record at each paint.
 */
#include "ui/label.h"

#include "ui/fonts.h"

namespace kestrune {

namespace {
constexpr char kClassName[] = "Kestrune.Label";
}

Label::Label(const ControlSpec& row)
    : Control(row), font_(make_font_record(row.font_height, row.font_weight)) {}

bool Label::create(HWND parent, int child_id) {
  if (!register_class(kClassName, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr)) return false;
  return create_window(0, kClassName, row_.text, WS_CLIPSIBLINGS, parent, child_id);
}

LRESULT Label::handle_message(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // the paint fills the background
    case WM_PAINT:
      paint();
      return 0;
    default:
      return default_handling(msg, wp, lp);
  }
}

void Label::paint() {
  PaintDc dc(hwnd_);
  RECT r;
  GetClientRect(hwnd_, &r);
  // The background is filled before the empty-text return, so an empty label still shows the
  // button face.
  FillRect(dc.get(), &r, GetSysColorBrush(COLOR_BTNFACE));
  // Longer captions are cut to 511 characters, since GetWindowTextA keeps room for the terminator.
  char text[512];
  const int length = GetWindowTextA(hwnd_, text, sizeof text);
  if (length <= 0) return;
  // The font is made anew at each paint and freed at its end; if the record gives none, the
  // default GUI font is used.
  UniqueFont font = create_font_from_record(font_.data(), font_.size());
  SelectGuard select(dc.get(), font ? font.get() : default_gui_font());
  SetBkMode(dc.get(), TRANSPARENT);
  SetTextColor(dc.get(), row_.text_colour);
  DrawTextA(dc.get(), text, length, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace kestrune
