#include "app/application.h"

#include <windows.h>
#include <ole2.h>

#include <memory>

#include "app/fatal_error.h"
#include "app/fatal_error_text.h"
#include "app/gdiplus_start.h"
#include "app/main_window_events.h"
#include "app/run_directory.h"
#include "app/shell_texts.h"
#include "ui/layout_table.h"
#include "ui/main_window.h"

namespace kestrune {

namespace {

bool g_ole_initialised = false;
bool g_loop_entered = false;

void release_process_resources() {
  clear_external_entries();
  if (g_ole_initialised) OleUninitialize();
  g_ole_initialised = false;
}

// The layout is compiled in; what can be missing is the pictures it names.
bool layout_readable() {
  for (const ControlSpec& c : layout_controls())
    if (c.picture && !FindResourceA(GetModuleHandleA(nullptr), c.picture, MAKEINTRESOURCEA(10)))
      return false;
  return true;
}

void on_main_window_destroyed() {
  if (g_loop_entered) PostQuitMessage(0);
}

int run_message_loop(MainWindow& window) {
  MSG msg;
  for (;;) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    if (window.pre_translate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace

int run_application() {
  set_fatal_cleanup(release_process_resources);
  g_ole_initialised = SUCCEEDED(OleInitialize(nullptr));
  record_run_directory();
  if (!layout_readable()) fatal_error(texts::kLayoutUnreadable, 0);
  start_gdiplus();

  MainWindowEvents events = main_window_events(Greeting::WelcomeBox);
  events.destroyed = on_main_window_destroyed;
  auto window = std::make_unique<MainWindow>(std::move(events));
  if (!window->build()) fatal_error(texts::kMainWindowFailed, 0);

  g_loop_entered = true;
  int exit_code = 0;
  if (window->hwnd() && IsWindow(window->hwnd())) exit_code = run_message_loop(*window);
  window.reset();
  release_process_resources();
  return exit_code;
}

}  // namespace kestrune
