// A what-if yardstick, not the program: Kestrune's start-up as run_application does it, but
// with OleInitialize moved from the first step to after the welcome box (just before the
// drop window is registered, the first thing that needs it). bench_cold_start times it beside
// Kestrune.exe to show what that change would give. Without COM during the window build the
// drop target's drag-image helper is not created here; the proposed change creates it at
// the first DragEnter instead.
#include <windows.h>
#include <ole2.h>

#include <memory>

#include "actions/handlers.h"
#include "app/gdiplus_start.h"
#include "app/message_box.h"
#include "app/run_directory.h"
#include "app/shell_texts.h"
#include "ui/main_window.h"

namespace {
bool g_loop_entered = false;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  kestrune::record_run_directory();
  kestrune::start_gdiplus();
  bool ole = false;
  kestrune::MainWindowEvents events;
  events.created = [&ole] {
    kestrune::message_box(kestrune::texts::kWelcome, 0);
    ole = SUCCEEDED(OleInitialize(nullptr));
    kestrune::register_avatar_drop();
  };
  events.destroyed = [] {
    if (g_loop_entered) PostQuitMessage(0);
  };
  events.button1_clicked = kestrune::generate_overlay_texts;
  events.button2_clicked = kestrune::save_composed_picture;
  events.button4_clicked = kestrune::show_about;
  events.files_dropped = kestrune::import_avatar;
  auto window = std::make_unique<kestrune::MainWindow>(std::move(events));
  if (!window->build()) return 1;
  g_loop_entered = true;
  MSG msg{};
  while (window->hwnd() && IsWindow(window->hwnd()) && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (window->pre_translate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  window.reset();
  if (ole) OleUninitialize();
  return 0;
}
