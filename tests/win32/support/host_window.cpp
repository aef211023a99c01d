/*
 * Creates top-level windows of a test-only class handled by DefWindowProcA; the static initializer
 * registers the class once, on the first call, and the window gets no parent or menu.
 */
#include "support/host_window.h"

HWND create_host_window(const char* title, int x, int y, int width, int height, DWORD style) {
  static const ATOM atom = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "Kestrune.TestHost";
    return RegisterClassA(&wc);
  }();
  return CreateWindowExA(0, MAKEINTATOM(atom), title, style, x, y, width, height, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}
