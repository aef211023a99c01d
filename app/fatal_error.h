// The service for failures that the program cannot recover from: an error box, then the
// process ends with exit code -1.
#pragma once
#include <cstdint>
#include <string>

namespace kestrune {

[[noreturn]] void fatal_error(const std::string& message, int32_t code);

// What shutdown must release even on the fatal path (set by start-up).
void set_fatal_cleanup(void (*cleanup)());

}  // namespace kestrune
