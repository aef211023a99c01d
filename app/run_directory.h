// The run directory: the directory of the program file, fixed at start-up.
#pragma once
#include <optional>
#include <string>

namespace kestrune {

// Records the run directory from the module path and makes it the current directory.
void record_run_directory();

// A copy of the run directory in code page 936, as the program's texts name it; absent
// when it is empty. A folder whose name has characters outside the code page has "?" here.
std::optional<std::string> run_directory();

// The same in UTF-16, as the system names it: for every path that reaches the system.
std::optional<std::wstring> run_directory_wide();

}  // namespace kestrune
