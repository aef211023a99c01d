#include "support/main_window_setup.h"

#include "actions/handlers.h"
#include "support/pixels.h"

std::unique_ptr<kestrune::MainWindow> make_main_window_without_welcome() {
  kestrune::MainWindowEvents events;
  events.created = kestrune::register_avatar_drop;
  events.button1_clicked = kestrune::generate_overlay_texts;
  events.button2_clicked = kestrune::save_composed_picture;
  events.button4_clicked = kestrune::show_about;
  events.files_dropped = kestrune::import_avatar;
  return std::make_unique<kestrune::MainWindow>(events);
}

bool build_and_settle(kestrune::MainWindow& window) {
  if (!window.build()) return false;
  SetForegroundWindow(window.hwnd());
  pump_messages(300);
  return true;
}
