// Makes the control a layout row names, of its kind, wired to the main window's events.
#pragma once
#include <memory>

#include "ui/control.h"
#include "ui/events.h"
#include "ui/layout_table.h"

namespace kestrune {

std::unique_ptr<Control> make_control(const ControlSpec& row, const MainWindowEvents& events);

}  // namespace kestrune
