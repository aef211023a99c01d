/*
 * Picks the JPEG decode scale from the rectangle destination_rect gives. It tries the scales 1, 2
 * and 4 in turn and keeps the first whose rounded-up output holds kDetailFactor pixels per drawn
 * pixel both ways.
 */
#include "ui/picture/core/draw_target.h"

#include "ui/picture/core/display_mode.h"

namespace kestrune {

int32_t jpeg_scaled_length(int32_t length, int eighths) {
  // Rounds up: 1001 at 1/8 gives (1001 + 7) / 8 = 126.
  return static_cast<int32_t>((int64_t{length} * eighths + 7) / 8);
}

int jpeg_scale_eighths(int32_t pic_w, int32_t pic_h, const DrawTarget& target) {
  if (pic_w <= 0 || pic_h <= 0 || target.box_width <= 0 || target.box_height <= 0) return 8;
  const DestRect dest = destination_rect(target.mode, target.box_width, target.box_height, pic_w, pic_h);
  if (dest.width >= pic_w || dest.height >= pic_h) return 8;
  const int64_t need_w = int64_t{dest.width} * kDetailFactor, need_h = int64_t{dest.height} * kDetailFactor;
  for (int eighths = 1; eighths < 8; eighths *= 2)
    if (jpeg_scaled_length(pic_w, eighths) >= need_w && jpeg_scaled_length(pic_h, eighths) >= need_h)
      return eighths;
  return 8;
}

}  // namespace kestrune
