#include "ui/overlay/repaint_beneath.h"

#include <vector>

namespace kestrune {

namespace {

// The label's top-level window: the first ancestor (or itself) that is a popup or has no parent.
HWND top_level_of(HWND w) {
  while (!(GetWindowLongA(w, GWL_STYLE) & WS_POPUP)) {
    HWND parent = GetParent(w);
    if (!parent) break;
    w = parent;
  }
  return w;
}

// Visible windows inside `parent`, children from the top of the stacking order down, each
// preceded by the windows inside it.
void collect_visible(HWND parent, std::vector<HWND>& out) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    collect_visible(child, out);
    out.push_back(child);
  }
}

}  // namespace

void repaint_beneath(HWND label) {
  if (!IsWindow(label)) return;
  HWND top = top_level_of(label);
  RECT s;
  GetClientRect(label, &s);
  MapWindowPoints(label, HWND_DESKTOP, reinterpret_cast<POINT*>(&s), 2);
  RECT s_top = s;
  MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&s_top), 2);
  InvalidateRect(top, &s_top, TRUE);
  UpdateWindow(top);

  std::vector<HWND> windows;
  collect_visible(top, windows);
  // Back to front: lower siblings first, every window before the windows inside it.
  bool label_redrawn = false;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    RECT wr, common;
    GetWindowRect(*it, &wr);
    if (!IntersectRect(&common, &wr, &s)) continue;
    MapWindowPoints(HWND_DESKTOP, *it, reinterpret_cast<POINT*>(&common), 2);
    RedrawWindow(*it, &common, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ERASENOW | RDW_UPDATENOW);
    label_redrawn |= *it == label;
  }
  // The label has drawn its text over a fresh background above. Another paint now would
  // draw the text over itself, and antialiased glyph edges would darken with every change.
  if (!label_redrawn) InvalidateRect(label, nullptr, FALSE);
}

}  // namespace kestrune
