// Handing the link button's web address to the shell.
#pragma once
#include <windows.h>

namespace kestrune {

// The web address the link button opens: a build setting (KESTRUNE_LINK_TEXT).
const char* link_text();

// ShellExecuteA "open" on `link`, owned by the first top-level window titled
// "Microsoft Internet Explorer" if there is one. The shell's result is not examined.
void open_link(const char* link);

// Tests put a stand-in for ShellExecuteA here; null restores the real one.
using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
void set_shell_execute_for_testing(ShellExecuteFn fn);

}  // namespace kestrune
