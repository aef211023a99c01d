/*
 * Walks the top-level windows with EnumWindows, passing a Search through the LPARAM; step skips
 * other processes' windows and stops the walk at the first one accept takes.
 */
#include "window_search.h"

namespace test_support {

namespace {

struct Search {
  DWORD pid;
  const std::function<bool(HWND, const std::string&)>& accept;
  HWND found;
};

BOOL CALLBACK step(HWND w, LPARAM param) {
  auto* s = reinterpret_cast<Search*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  if (owner != s->pid) return TRUE;
  // Class names longer than 63 characters reach accept cut short.
  char cls[64] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (!s->accept(w, cls)) return TRUE;
  s->found = w;
  return FALSE;
}

}  // namespace

HWND find_top_level(DWORD pid, const std::function<bool(HWND, const std::string&)>& accept) {
  Search s{pid, accept, nullptr};
  EnumWindows(step, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

}  // namespace test_support
