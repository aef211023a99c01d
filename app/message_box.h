// The one message-box service of the program.
#pragma once
#include <windows.h>

#include <cstdint>

namespace kestrune {

// Shows a modal box and returns the closing button as 0 (OK) to 6 (No). An omitted title
// is "信息："; an omitted owner gives a box without owner. The box is task-modal unless
// the style asks for a system-modal one.
int message_box(const char* text, uint32_t style, const char* title = nullptr, HWND owner = nullptr);

}  // namespace kestrune
