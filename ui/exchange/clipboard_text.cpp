/*
 * Reading asks only for CF_UNICODETEXT, so ANSI text on the clipboard arrives as the system's
 * UTF-16 rendering of it.
 */
#include "ui/exchange/clipboard_text.h"

#include "ui/exchange/clipboard_session.h"
#include "ui/win32_handles.h"

namespace kestrune {

bool clipboard_offers_text() {
  return IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT);
}

bool read_clipboard_text(HWND owner, std::wstring& out) {
  ClipboardSession clipboard(owner);
  if (!clipboard.is_open()) return false;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (!data) return false;
  GlobalLockGuard locked(data);
  if (!locked.get()) return false;
  // The scan stops at the block's size, so text without a terminator is still read without running
  // past the locked memory.
  const size_t capacity = GlobalSize(data) / sizeof(wchar_t);
  const auto* chars = static_cast<const wchar_t*>(locked.get());
  size_t length = 0;
  while (length < capacity && chars[length] != L'\0') ++length;
  out.assign(chars, length);
  return true;
}

}  // namespace kestrune
