/*
 * Waits for an avatar import by pumping this thread's messages, so the import's messages and any
 * box it opens are handled during the wait.
 */
#include "support/import_wait.h"

#include <windows.h>

#include <string>

#include "actions/handlers.h"
#include "time_limits.h"

namespace kestrune {

bool finish_avatar_import() {
  const DWORD start = GetTickCount();
  const DWORD limit = test_support::time_limit(30000);
  while (avatar_import_pending()) {
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps.
    if (GetTickCount() - start >= limit) return false;
    // Sleeps at most 20 ms, or less when input arrives, before the queue is drained.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return true;
}

bool import_avatar_and_wait(const char* dropped) {
  import_avatar(dropped);
  return finish_avatar_import();
}

}  // namespace kestrune
