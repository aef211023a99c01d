/*
 * Creates the main window with the program's events but no greeting, then builds it, brings it to
 * the front and pumps messages for 300 ms so it can paint.
 */
#include "support/main_window_setup.h"

#include "actions/main_window_events.h"
#include "support/pixels.h"

std::unique_ptr<kestrune::MainWindow> make_main_window_without_welcome() {
  return std::make_unique<kestrune::MainWindow>(kestrune::main_window_events(kestrune::Greeting::None));
}

bool build_and_settle(kestrune::MainWindow& window) {
  if (!window.build()) return false;
  SetForegroundWindow(window.hwnd());
  pump_messages(300);
  return true;
}
