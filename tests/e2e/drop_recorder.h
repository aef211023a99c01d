// The other side of a drag out of the program: a small window of the driver registered as an
// OLE drop target, as a folder or a chat's input is. It counts what the drag does over it
// and takes what is dropped (every format, as another program reads it) with a copy effect.
// It lives on a thread of its own, which serves the system's calls.
#pragma once
#include <windows.h>
#include <ole2.h>

#include "outgoing_check.h"

namespace e2e {

class DropRecorder {
 public:
  DropRecorder();
  ~DropRecorder();
  DropRecorder(const DropRecorder&) = delete;
  DropRecorder& operator=(const DropRecorder&) = delete;

  POINT centre() const;
  LONG entered() const { return entered_; }
  LONG left() const { return left_; }
  LONG dropped() const { return dropped_; }
  // What the last drop carried, and the effects its source allowed on entering.
  Received last_drop() const;
  DWORD allowed_effects() const { return allowed_; }

 private:
  class Target;
  static DWORD WINAPI thread_main(LPVOID self);
  static LRESULT CALLBACK window_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp);

  HANDLE thread_ = nullptr;
  HANDLE ready_ = nullptr;
  HWND window_ = nullptr;
  volatile LONG entered_ = 0, left_ = 0, dropped_ = 0;
  volatile DWORD allowed_ = 0;
  mutable CRITICAL_SECTION lock_;
  Received last_;
};

}  // namespace e2e
