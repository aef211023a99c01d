// A plain top-level window of the test's own class, to hold controls or stand in for
// another program's window.
#pragma once
#include <windows.h>

HWND create_host_window(const char* title, int x, int y, int width, int height, DWORD style);
