// Portable rules of the drop target: the drop effect from the key state and the effects the
// drag source allows, and the text of the files-dropped event.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kestrune {

inline constexpr uint32_t kDropNone = 0, kDropCopy = 1, kDropMove = 2, kDropLink = 4;
inline constexpr uint32_t kKeyShift = 0x4, kKeyControl = 0x8;

uint32_t drop_effect(bool acceptable, uint32_t key_state, uint32_t allowed);

// One path: the path itself; several: each path followed by CR LF, the last one included.
std::string files_event_text(const std::vector<std::string>& paths);

}  // namespace kestrune
