// Where a picture will be drawn, so that a decoder able to give a smaller picture cheaply
// (JPEG's DCT scaling) decodes no more pixels than the box can show. The layout still uses
// the picture's true size; only the pixels held are fewer.
#pragma once
#include <cstdint>

namespace kestrune {

// A background colour that no colour is: not known.
inline constexpr uint32_t kNoBackground = 0xFFFFFFFF;

struct DrawTarget {
  int mode = 0;            // the box's display mode (display_mode.h)
  int32_t box_width = 0;   // the box's client size; 0: not known, decode in full
  int32_t box_height = 0;
  // The box's background (0x00BBGGRR) that a picture with alpha is put on.
  uint32_t background = kNoBackground;
};

// How many pixels a reduced decode keeps per drawn pixel, at least, in each direction.
// Shrunk by area from there (area_resample.h), it looks like the full decode shrunk the
// same way (measured on photographs: mean difference under 1.2 levels, none over 13);
// from less, the edges of the decoder's 8 x 8 blocks begin to show.
inline constexpr int kDetailFactor = 4;

// The JPEG scale, in eighths (1, 2, 4 or 8), for a pic_w x pic_h picture drawn in `target`:
// the smallest that keeps kDetailFactor times the drawn size in both directions. 8 (the
// full picture) where the box draws it at its natural size or larger, or the box is not
// known. The scales between (3/8, 5/8, ...) are left out: their output pixels do not fall
// on whole source pixels and measured worse.
int jpeg_scale_eighths(int32_t pic_w, int32_t pic_h, const DrawTarget& target);

// The output size of a JPEG decoded at `eighths` / 8, as libjpeg rounds it (up).
int32_t jpeg_scaled_length(int32_t length, int eighths);

}  // namespace kestrune
