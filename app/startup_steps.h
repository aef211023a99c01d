// What the program does before it builds its main window, in order. run_application runs
// these steps; the start-up benchmark runs the very same steps and times each one.
#pragma once
#include <cstddef>

namespace kestrune {

struct StartupStep {
  const char* name;
  void (*run)();
};

// The steps, in the order they run. A step that cannot go on ends the program through
// fatal_error (missing layout pictures, GdiPlus.dll without its entry).
const StartupStep* startup_steps(size_t& count);

// Undoes what the steps set up (OLE, the GdiPlus entry, the picture thread); also the
// clean-up of fatal_error.
void release_startup_resources();

}  // namespace kestrune
