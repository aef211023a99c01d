/*
 * Opens the clipboard, retrying every 10 ms until it succeeds or the patience runs out; the
 * destructor closes it only when this session opened it.
 */
#include "ui/exchange/clipboard_session.h"

namespace kestrune {

ClipboardSession::ClipboardSession(HWND owner, DWORD patience_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (OpenClipboard(owner)) {
      open_ = true;
      return;
    }
    if (GetTickCount() - start >= patience_ms) return;
    Sleep(10);
  }
}

ClipboardSession::~ClipboardSession() {
  if (open_) CloseClipboard();
}

}  // namespace kestrune
