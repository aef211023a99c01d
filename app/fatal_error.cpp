#include "app/fatal_error.h"

#include <windows.h>

#include <atomic>

#include "app/fatal_error_text.h"
#include "app/shell_texts.h"

namespace kestrune {

namespace {
void (*g_cleanup)() = nullptr;
DWORD g_cleanup_thread = 0;               // the thread that set the clean-up up (OLE is its)
std::atomic<DWORD> g_failing_thread{0};  // the first thread to fail; 0 until one does
}  // namespace

void set_fatal_cleanup(void (*cleanup)()) {
  g_cleanup = cleanup;
  g_cleanup_thread = GetCurrentThreadId();
}

void fatal_error(const std::string& message, int32_t code) {
  // One box, from the first thread to fail. Another thread that fails meanwhile waits for
  // that one to end the process; the same thread failing again while it reports (out of
  // memory for the box's text, say) ends the process at once.
  const DWORD self = GetCurrentThreadId();
  DWORD first = 0;
  if (!g_failing_thread.compare_exchange_strong(first, self)) {
    if (first == self) ExitProcess(static_cast<UINT>(-1));
    for (;;) Sleep(INFINITE);
  }
  const std::string text = fatal_error_text(message, code);
  MessageBoxA(nullptr, text.c_str(), texts::kFatalTitle, MB_ICONERROR);
  // The clean-up belongs to the thread that set it up: OLE is uninitialised on the thread
  // that initialised it. From any other thread the process's end releases everything.
  if (g_cleanup && self == g_cleanup_thread) g_cleanup();
  ExitProcess(static_cast<UINT>(-1));
}

}  // namespace kestrune
