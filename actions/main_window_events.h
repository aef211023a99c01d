// The program's answers to the main window's events, bound in one place: the program's
// entry hands them to start-up, and the tests and benchmarks that build the window
// in-process use them too. The wiring lives with the actions, so app/ never includes
// actions/: the arrows run actions -> app, and only the entry (app/main.cpp) sees both.
#pragma once
#include "ui/events.h"

namespace kestrune {

enum class Greeting {
  WelcomeBox,  // creation shows the welcome box, then takes drops (the program)
  None,        // creation only takes drops (in-process tests and benchmarks)
};

// Every event; whoever runs the message loop adds its own answer to `destroyed`.
MainWindowEvents main_window_events(Greeting greeting);

}  // namespace kestrune
