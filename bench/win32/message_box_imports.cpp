// The message-box-only program, linked against the same system DLLs as Kestrune.exe (gdi32,
// ole32, shell32 besides user32): its start shows what loading those DLLs alone costs.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
  // Never true when started by the bench; keeps the imports in the program.
  if (command_line && lstrcmpA(command_line, "--never-used") == 0) {
    OleUninitialize();
    DragQueryFileA(nullptr, 0, nullptr, 0);
    DeleteObject(GetStockObject(BLACK_BRUSH));
  }
  MessageBoxA(nullptr, "bench", "bench", MB_OK);
  return 0;
}
