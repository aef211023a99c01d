// Start-up, the message loop and shutdown of the process.
#pragma once
#include "ui/events.h"

namespace kestrune {

// Runs the program with the handlers of the main window's events; returns the process exit
// code (0 after the main window was closed).
int run_application(MainWindowEvents events);

}  // namespace kestrune
