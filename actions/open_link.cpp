// 按钮3 opens the configured web link.
#include <windows.h>
#include <shellapi.h>

#include "actions/handlers.h"
#include "actions/open_link.h"

#ifndef KESTRUNE_LINK_TEXT
// Used when the build sets no link.
#define KESTRUNE_LINK_TEXT "http://"
#endif

namespace kestrune {

namespace {
// Swappable by tests; the real ShellExecuteA otherwise.
ShellExecuteFn g_shell_execute = ShellExecuteA;
}

// Resolved at compile time from the macro.
const char* link_text() { return KESTRUNE_LINK_TEXT; }

void set_shell_execute_for_testing(ShellExecuteFn fn) { g_shell_execute = fn ? fn : ShellExecuteA; }

void open_link(const char* link) {
  // Null when no such window exists, so the shell call then has no owner window.
  HWND owner = FindWindowExA(nullptr, nullptr, nullptr, "Microsoft Internet Explorer");
  g_shell_execute(owner, "open", link, nullptr, nullptr, SW_SHOWNORMAL);
}

void open_link_button() { open_link(link_text()); }

}  // namespace kestrune
