/*
 * Adds the task-modal flag unless system-modal is set, and shifts the system's answers down by
 * one.
 */
#include "app/message_box_rules.h"

namespace kestrune {

uint32_t message_box_system_style(uint32_t style) {
  return (style & kSystemModalFlag) ? style : (style | kTaskModalFlag);
}

int message_box_result(int system_answer) {
  // IDYES (6) becomes 5, which is kAnswerYes.
  return (system_answer >= 1 && system_answer <= 7) ? system_answer - 1 : 0;
}

}  // namespace kestrune
