// The run directory: the directory of the program file, fixed at start-up.
#pragma once
#include <optional>
#include <string>

namespace kestrune {

// Records the run directory from the module path and makes it the current directory.
void record_run_directory();

// A copy of the run directory; absent when it is empty.
std::optional<std::string> run_directory();

}  // namespace kestrune
