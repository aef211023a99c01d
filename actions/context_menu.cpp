/*
 * Tracks a box's popup menu in a modal loop owned by the main window, returning the chosen command
 * and destroying the menu.
 */
#include "actions/context_menu.h"

#include "app/message_box.h"
#include "ui/control_numbers.h"
#include "ui/control_properties.h"

namespace kestrune {

UINT track_box_menu(HMENU menu, POINT at, HWND box) {
  if (!menu) return 0;
  if (at.x == -1 && at.y == -1 && box) {
    RECT r{};
    GetWindowRect(box, &r);
    // For example, a box spanning x 100 to 300 and y 50 to 90 puts the menu at (200, 70).
    at = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  HWND owner = window_handle(ids::kMainWindow, ids::kMainWindowSelf);
  UINT chosen = 0;
  {
    ModalLoop tracking;  // a box opening now would cancel the menu
    chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, owner, nullptr));
  }
  DestroyMenu(menu);
  return chosen;
}

}  // namespace kestrune
