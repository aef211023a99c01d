// Finding another process's top-level windows, for the end-to-end driver and the start-up
// benchmark.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace test_support {

// The first top-level window of process `pid` for which `accept(window, class name)` holds,
// in the system's top-to-bottom order; null when none does.
HWND find_top_level(DWORD pid, const std::function<bool(HWND, const std::string&)>& accept);

}  // namespace test_support
