// Builds the text of the fatal-error box; the Win32 side (fatal_error.h) shows it.
#pragma once
#include <cstdint>
#include <string>

namespace kestrune {

// Header line, then the code line when code != 0, then the message line when not empty.
std::string fatal_error_text(const std::string& message, int32_t code);

// The message for GdiPlus.dll (or another library) lacking an entry point.
std::string missing_entry_message(const std::string& library, const std::string& entry);

// The message for an allocation of `bytes` that failed.
std::string out_of_memory_message(uint64_t bytes);

}  // namespace kestrune
