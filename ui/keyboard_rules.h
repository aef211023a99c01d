// Portable keyboard rules of the main window: the integer filter of the numeric edit
// boxes, the clipboard keys and moving through the tab sequence.
#pragma once
#include <cstdint>
#include <vector>

namespace kestrune {

// Typed characters below 32 (Backspace, clipboard shortcuts) pass; of the others only the
// digits and the minus sign are accepted.
inline bool integer_filter_accepts(unsigned int ch) {
  return ch < 32 || (ch >= '0' && ch <= '9') || ch == '-';
}

// Whether Ctrl+V (or Shift+Insert) pastes a picture as the avatar: in an entry box, text on
// the clipboard is pasted as text as always, and only a clipboard with a picture and no
// text goes to the avatar; elsewhere any picture on the clipboard does.
inline bool paste_goes_to_avatar(bool focus_in_entry_box, bool clipboard_has_text, bool clipboard_has_picture) {
  return clipboard_has_picture && !(focus_in_entry_box && clipboard_has_text);
}

// The clipboard keys: Ctrl+C and Ctrl+Insert copy, Ctrl+V and Shift+Insert paste. With any
// other modifier held as well they are neither. `key` is the virtual-key code.
enum class ClipboardKeys { None, Copy, Paste };
inline constexpr unsigned kKeyC = 0x43, kKeyV = 0x56, kKeyInsert = 0x2D;
ClipboardKeys clipboard_keys(unsigned key, bool ctrl, bool shift, bool alt);

// Whether the copy keys copy the picture: everywhere except in an entry box with text
// selected, which copies that text as always.
inline bool copy_goes_to_picture(bool focus_in_entry_box, bool text_selected) {
  return !(focus_in_entry_box && text_selected);
}

// Whether a key-down message repeats a key held down: bit 30 of its lParam, the key's state
// before the message.
inline bool key_repeats(uintptr_t lparam) { return (lparam >> 30 & 1) != 0; }

// Index of the next usable stop after `current` (backward: before it), wrapping around;
// -1 when no stop is usable. `current` may be -1 (focus outside the sequence).
int next_tab_stop(const std::vector<bool>& usable, int current, bool backward);

}  // namespace kestrune
