// Where a picture box draws its picture: the destination rectangle for a display mode.
#include "ui/picture/core/display_mode.h"

namespace kestrune {

DestRect destination_rect(int mode, int32_t box_w, int32_t box_h, int32_t pic_w, int32_t pic_h) {
  if (pic_w <= 0 || pic_h <= 0) return {0, 0, 0, 0};
  if (mode <= 0) return {0, 0, pic_w, pic_h};
  if (mode == 1) return {0, 0, box_w, box_h};

  // Centre what fits; a side larger than the box keeps the whole box (a, b) and the
  // picture is scaled by the smaller ratio r = min(a / w, b / h). The products w * r and
  // h * r are the exact values truncated, worked out in integers: a floating-point ratio
  // rounds, and x87 and SSE code round differently (6000 x 4000 into 54 x 56 gave a
  // width of 53 or 54 depending on the build).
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
    // a / w <= b / h exactly when a * h <= b * w; 64 bits hold every product of two sides.
    int32_t w = 0, h = 0;
    if (int64_t(a) * pic_h <= int64_t(b) * pic_w) {
      w = a;
      h = static_cast<int32_t>(int64_t(pic_h) * a / pic_w);
    } else {
      w = static_cast<int32_t>(int64_t(pic_w) * b / pic_h);
      h = b;
    }
    return {x + (a - w) / 2, y + (b - h) / 2, w, h};
  }
  return {x, y, pic_w, pic_h};
}

}  // namespace kestrune
