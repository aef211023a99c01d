// Where a picture box draws its picture: the destination rectangle for a display mode.
#include "ui/picture/display_mode.h"

#include <algorithm>

namespace kestrune {

DestRect destination_rect(int mode, int32_t box_w, int32_t box_h, int32_t pic_w, int32_t pic_h) {
  if (pic_w <= 0 || pic_h <= 0) return {0, 0, 0, 0};
  if (mode <= 0) return {0, 0, pic_w, pic_h};
  if (mode == 1) return {0, 0, box_w, box_h};

  // Centre what fits; a side larger than the box keeps the whole box (a, b) and the
  // picture is scaled by the smaller ratio. Keep the arithmetic exactly as it is (a
  // floating-point ratio, products truncated, integer halving): it decides pixels.
  int32_t x = 0, y = 0, a = box_w, b = box_h;
  if (box_w >= pic_w) {
    x = (box_w - pic_w) / 2;
    a = pic_w;
  }
  if (box_h >= pic_h) {
    y = (box_h - pic_h) / 2;
    b = pic_h;
  }
  if (a < pic_w || b < pic_h) {
    const double r = std::min(double(a) / pic_w, double(b) / pic_h);
    const int32_t w = static_cast<int32_t>(pic_w * r);
    const int32_t h = static_cast<int32_t>(pic_h * r);
    return {x + (a - w) / 2, y + (b - h) / 2, w, h};
  }
  return {x, y, pic_w, pic_h};
}

}  // namespace kestrune
