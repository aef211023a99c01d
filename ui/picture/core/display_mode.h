// Where a picture box draws its picture: the destination rectangle for a display mode.
#pragma once
#include <cstdint>

namespace kestrune {

struct DestRect {
  int32_t x, y, width, height;
};

// mode 0: natural size at the top-left; 1: stretched to the box; 2: centred, shrunk
// to fit with its aspect kept, never enlarged. Modes outside 0..2 are clamped. A
// picture with no area gives an empty rectangle.
DestRect destination_rect(int mode, int32_t box_w, int32_t box_h, int32_t pic_w, int32_t pic_h);

}  // namespace kestrune
