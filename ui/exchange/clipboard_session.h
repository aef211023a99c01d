// The clipboard, held open for one scope. Another program (a clipboard manager, a remote
// desktop's, one that is just copying) may hold it open for a moment: opening waits for
// it a little, as users expect a paste to work the first time.
#pragma once
#include <windows.h>

namespace kestrune {

class ClipboardSession {
 public:
  // Tries to open the clipboard for `owner` for at most `patience_ms`.
  explicit ClipboardSession(HWND owner, DWORD patience_ms = 1000);
  ~ClipboardSession();
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
  bool is_open() const { return open_; }

 private:
  bool open_ = false;
};

}  // namespace kestrune
