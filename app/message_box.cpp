/*
 * Shows modal boxes through MessageBoxA or MessageBoxW. Each box raises a GUI-thread counter for
 * as long as it is open, and each live ModalLoop raises the same counter. When the counter falls
 * back to zero, the hook given to when_message_boxes_close runs.
 */
#include "app/message_box.h"

#include "app/message_box_rules.h"
#include "app/shell_texts.h"
#include "app/wide_text.h"

namespace kestrune {

namespace {
int g_open_boxes = 0;  // GUI thread only
void (*g_after_boxes)() = nullptr;
}  // namespace

int message_box(const char* text, uint32_t style, const char* title, HWND owner) {
  ++g_open_boxes;
  const int answer = MessageBoxA(owner, text ? text : "", title ? title : texts::kDefaultBoxTitle,
                                 message_box_system_style(style));
  // Only the close that brings the count to zero runs the hook. A box opened inside another's
  // modal loop therefore does not fire it early.
  if (--g_open_boxes == 0 && g_after_boxes) g_after_boxes();
  return message_box_result(answer);
}

int message_box(const std::wstring& text, uint32_t style, const char* title, HWND owner) {
  ++g_open_boxes;
  const int answer = MessageBoxW(owner, text.c_str(), widen(title ? title : texts::kDefaultBoxTitle).c_str(),
                                 message_box_system_style(style));
  if (--g_open_boxes == 0 && g_after_boxes) g_after_boxes();
  return message_box_result(answer);
}

bool message_box_open() { return g_open_boxes > 0; }

ModalLoop::ModalLoop() { ++g_open_boxes; }

ModalLoop::~ModalLoop() {
  if (--g_open_boxes == 0 && g_after_boxes) g_after_boxes();
}

void when_message_boxes_close(void (*hook)()) { g_after_boxes = hook; }

}  // namespace kestrune
