/*
 * Runs the start-up steps, builds the main window, and pumps ANSI messages until WM_QUIT or an
 * error. It then destroys the window and releases the start-up resources, returning the quit
 * message's code.
 */
#include "app/application.h"

#include <windows.h>

#include <memory>

#include "app/fatal_error.h"
#include "app/shell_texts.h"
#include "app/startup_steps.h"
#include "ui/main_window.h"

namespace kestrune {

namespace {

// This is set only after build succeeds, so a window destroyed while it is being built posts no
// quit message.
bool g_loop_entered = false;

void on_main_window_destroyed() {
  if (g_loop_entered) PostQuitMessage(0);
}

int run_message_loop(MainWindow& window) {
  MSG msg;
  for (;;) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    // A result of 0 means WM_QUIT and -1 means GetMessage failed; both end the loop.
    if (got == 0 || got == -1) break;
    if (window.pre_translate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace

int run_application(MainWindowEvents events) {
  size_t count = 0;
  const StartupStep* steps = startup_steps(count);
  for (size_t i = 0; i < count; ++i) steps[i].run();

  // The caller's destroyed handler runs first, then the quit is posted.
  events.destroyed = [actions = std::move(events.destroyed)] {
    if (actions) actions();
    on_main_window_destroyed();
  };
  auto window = std::make_unique<MainWindow>(std::move(events));
  if (!window->build()) fatal_error(texts::kMainWindowFailed, 0);

  g_loop_entered = true;
  int exit_code = 0;
  if (window->hwnd() && IsWindow(window->hwnd())) exit_code = run_message_loop(*window);
  window.reset();
  release_startup_resources();
  return exit_code;
}

}  // namespace kestrune
