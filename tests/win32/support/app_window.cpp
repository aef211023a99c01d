/*
 * Opens the real main window for a test, without the welcome step, and closes it and OLE again
 * afterwards.
 */
#include "support/app_window.h"

#include <gtest/gtest.h>
#include <ole2.h>

#include "support/main_window_setup.h"
#include "support/pixels.h"

AppWindow::AppWindow() {
  OleInitialize(nullptr);
  window_ = make_main_window_without_welcome();
  EXPECT_TRUE(build_and_settle(*window_));
}

AppWindow::~AppWindow() {
  window_.reset();
  pump_messages(50);
  OleUninitialize();
}
