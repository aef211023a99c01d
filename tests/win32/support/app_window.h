// The real main window built in the test process (without the welcome box), for tests
// that look at its controls and pixels.
#pragma once
#include <memory>

#include "ui/control_numbers.h"
#include "ui/control_properties.h"
#include "ui/main_window.h"

class AppWindow {
 public:
  AppWindow();
  ~AppWindow();
  kestrune::MainWindow& window() { return *window_; }
  HWND hwnd() const { return window_->hwnd(); }
  HWND control(uint32_t number) const { return kestrune::window_handle(kestrune::ids::kMainWindow, number); }
  kestrune::Control* control_object(uint32_t number) const { return window_->control(number); }

 private:
  std::unique_ptr<kestrune::MainWindow> window_;
};
