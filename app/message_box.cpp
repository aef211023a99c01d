#include "app/message_box.h"

#include "app/message_box_rules.h"
#include "app/shell_texts.h"

namespace kestrune {

int message_box(const char* text, uint32_t style, const char* title, HWND owner) {
  const int answer = MessageBoxA(owner, text ? text : "", title ? title : texts::kDefaultBoxTitle,
                                 message_box_system_style(style));
  return message_box_result(answer);
}

}  // namespace kestrune
