#include "support/app_window.h"

#include <gtest/gtest.h>
#include <ole2.h>

#include "actions/handlers.h"
#include "support/pixels.h"

AppWindow::AppWindow() {
  OleInitialize(nullptr);
  kestrune::MainWindowEvents events;
  events.created = kestrune::register_avatar_drop;
  events.button1_clicked = kestrune::generate_overlay_texts;
  events.button2_clicked = kestrune::save_composed_picture;
  events.button4_clicked = kestrune::show_about;
  events.files_dropped = kestrune::import_avatar;
  window_ = std::make_unique<kestrune::MainWindow>(events);
  EXPECT_TRUE(window_->build());
  SetForegroundWindow(window_->hwnd());
  pump_messages(300);
}

AppWindow::~AppWindow() {
  window_.reset();
  pump_messages(50);
  OleUninitialize();
}
