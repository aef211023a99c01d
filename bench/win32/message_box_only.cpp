// A Win32 program that only shows a message box and ends when it is closed.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  MessageBoxA(nullptr, "bench", "bench", MB_OK);
  return 0;
}
