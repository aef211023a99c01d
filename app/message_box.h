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

// Whether one of the program's message boxes is open now, or another modal loop of the
// program runs (ModalLoop below): messages that arrive meanwhile run inside it.
bool message_box_open();

// While alive, a modal loop that is not a message box (a system file dialog, a menu being
// tracked, a drag out of the window) counts as an open box: work that would open a box
// waits for its end, as it waits for a box's.
class ModalLoop {
 public:
  ModalLoop();
  ~ModalLoop();
  ModalLoop(const ModalLoop&) = delete;
  ModalLoop& operator=(const ModalLoop&) = delete;
};

// `hook` runs each time the last open message box has closed (on the GUI thread, before
// message_box returns); work held back while a box was open resumes from there.
void when_message_boxes_close(void (*hook)());

}  // namespace kestrune
