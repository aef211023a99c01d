// Start-up without a usable GdiPlus.dll: the error box and the exit code.
#include "scenarios.h"

#include <cstdio>

#include "scaffold.h"

namespace e2e {

// The program's GdiPlus.dll is only found wanting when Wine's own cannot stand in for it:
// CTest runs these with WINEDLLOVERRIDES set for the driver (Wine takes the overrides from
// the environment it starts with, not from a child's environment block): "gdiplus=n,b" lets
// a stand-in beside the program be loaded (the system's copy would still load built-in),
// "gdiplus=d" disables the library altogether.
int scenario_missing_gdiplus(const std::string& exe, const std::string& stand_in) {
  char overrides[256] = {};
  GetEnvironmentVariableA("WINEDLLOVERRIDES", overrides, sizeof overrides);
  printf("-- %s, WINEDLLOVERRIDES=%s\n",
         stand_in.empty() ? "no GdiPlus.dll beside the program"
                          : "stand-in GdiPlus.dll without GdiplusStartup beside the program",
         overrides);
  RunDir dir("gdiplus");
  const std::string copy = start_copy(dir, exe);
  if (!stand_in.empty() && !copy_file(stand_in, dir.file("GdiPlus.dll")))
    throw Failure("cannot copy the stand-in GdiPlus.dll");
  Program p(copy);
  bool window_seen = false;
  HWND box = nullptr;
  wait_until(
      [&] {
        window_seen = window_seen || p.main_window() != nullptr;
        box = p.message_box();
        return box != nullptr || !p.running();
      },
      10000);
  if (!box) throw Failure("no error box appeared");
  box = p.wait_message_box();  // once its text is set
  window_seen = window_seen || p.main_window() != nullptr;
  const BoxInfo info = read_box(box);
  check_bytes(info.title, texts::kErrorTitle, "error box title");
  check_bytes(info.text, texts::kGdiplusMissing, "error box text");
  check(info.icon == "error", "error box shows the error icon (" + info.icon + ")");
  check(!window_seen, "no main window was created before the error");
  close_box(box);
  const DWORD code = p.wait_exit(5000);
  check(code == 0xFFFFFFFFu, "exit code -1 (" + hex(code) + ")");
  check(!p.main_window(), "no main window after the error");
  return 0;
}

}  // namespace e2e
