// Text on the clipboard: whether there is any, and its characters for a paste.
#pragma once
#include <windows.h>

#include <string>

namespace kestrune {

// Whether the clipboard holds text (ANSI or UTF-16).
bool clipboard_offers_text();

// The clipboard's UTF-16 text up to its terminator, read through a session that waits for
// another program to close the clipboard. False when it cannot be opened or holds no text.
bool read_clipboard_text(HWND owner, std::wstring& out);

}  // namespace kestrune
