// The main window wired as the program wires it, without the welcome box, for programs
// that look at it in-process (tests and benchmarks).
#pragma once
#include <memory>

#include "ui/main_window.h"

std::unique_ptr<kestrune::MainWindow> make_main_window_without_welcome();

// Builds and shows the window, brings it to the front and lets it paint; false on failure.
bool build_and_settle(kestrune::MainWindow& window);
