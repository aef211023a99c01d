// The portable rules of the one message-box service: style sent to the system and the
// translation of the system's answer.
#pragma once
#include <cstdint>

namespace kestrune {

inline constexpr uint32_t kSystemModalFlag = 0x1000;
inline constexpr uint32_t kTaskModalFlag = 0x2000;

// Every box is task-modal unless the caller asked for a system-modal one.
uint32_t message_box_system_style(uint32_t style);

// OK 1 .. No 7 map to 0 .. 6; anything else (0 included: the box could not be shown) is 0.
int message_box_result(int system_answer);

}  // namespace kestrune
