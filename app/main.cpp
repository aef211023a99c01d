// Process entry: the standard Windows GUI entry. The command line is not read. The one
// place that joins the application shell and the actions' handlers.
#include <windows.h>

#include "actions/main_window_events.h"
#include "app/application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return kestrune::run_application(kestrune::main_window_events(kestrune::Greeting::WelcomeBox));
}
