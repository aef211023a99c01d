/*
 * Maps key presses with their modifiers to clipboard actions and picks the next tab stop with
 * wrap-around.
 */
#include "ui/keyboard_rules.h"

namespace kestrune {

ClipboardKeys clipboard_keys(unsigned key, bool ctrl, bool shift, bool alt) {
  if (alt) return ClipboardKeys::None;
  if (key == kKeyC && ctrl && !shift) return ClipboardKeys::Copy;
  if (key == kKeyV && ctrl && !shift) return ClipboardKeys::Paste;
  if (key == kKeyInsert && ctrl && !shift) return ClipboardKeys::Copy;
  if (key == kKeyInsert && shift && !ctrl) return ClipboardKeys::Paste;
  return ClipboardKeys::None;
}

int next_tab_stop(const std::vector<bool>& usable, int current, bool backward) {
  const int n = static_cast<int>(usable.size());
  if (n == 0) return -1;
  // An out-of-range current starts at the end the search moves away from: forward from n-1, stop 0
  // is tried first.
  if (current < 0 || current >= n) current = backward ? 0 : n - 1;
  for (int step = 1; step <= n; ++step) {
    // Backward with n = 4 and current 0 tries 3, 2, 1, then 0 itself last.
    const int i = backward ? (current - step % n + n) % n : (current + step) % n;
    if (usable[i]) return i;
  }
  return -1;
}

}  // namespace kestrune
