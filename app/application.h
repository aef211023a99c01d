// Start-up, the message loop and shutdown of the process.
#pragma once

namespace kestrune {

// Runs the program; returns the process exit code (0 after the main window was closed).
int run_application();

}  // namespace kestrune
