// The one message-box service of the program.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace kestrune {

// message_box's answers for the buttons a caller tests.
inline constexpr int kAnswerOk = 0;
inline constexpr int kAnswerYes = 5;
inline constexpr int kAnswerNo = 6;

// Shows a modal box and returns the closing button as 0 (OK) to 6 (No). An omitted title
// is "信息："; an omitted owner gives a box without owner. The box is task-modal unless
// the style asks for a system-modal one.
int message_box(const char* text, uint32_t style, const char* title = nullptr, HWND owner = nullptr);
// The same for a text in UTF-16 (one that names a file whose name code page 936 cannot
// spell); the title is still the program's own.
int message_box(const std::wstring& text, uint32_t style, const char* title = nullptr, HWND owner = nullptr);

// Whether one of the program's message boxes is open now: messages that arrive meanwhile
// run inside its modal loop.
bool message_box_open();

// `hook` runs each time the last open message box has closed (on the GUI thread, before
// message_box returns); work held back while a box was open resumes from there.
void when_message_boxes_close(void (*hook)());

}  // namespace kestrune
