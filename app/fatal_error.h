// The service for failures that the program cannot recover from: an error box, then the
// process ends with exit code -1. Any thread may call it: the first to fail shows its box
// and ends the process, never waiting for a thread that may be the one that failed.
#pragma once
#include <cstdint>
#include <string>

namespace kestrune {

[[noreturn]] void fatal_error(const std::string& message, int32_t code);

// What shutdown must release even on the fatal path (set by start-up, on the GUI thread; it
// runs only when that thread fails, and must not wait without a limit).
void set_fatal_cleanup(void (*cleanup)());

}  // namespace kestrune
