// Portable pointer rules: when a press becomes a drag.
#pragma once
#include <cstdlib>

namespace kestrune {

// The system's drag threshold gives the pixels the pointer may move to either side of the
// point where the button went down (SM_CXDRAG, SM_CYDRAG) before a drag begins.
inline bool moved_past_drag_threshold(int dx, int dy, int threshold_x, int threshold_y) {
  return std::abs(dx) > threshold_x || std::abs(dy) > threshold_y;
}

}  // namespace kestrune
