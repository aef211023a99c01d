// Puts the partly transparent pixels of a decoded PNG onto a background colour, as the
// picture box does at every paint.
#pragma once
#include <cstdint>

#include "ui/picture/core/image.h"

namespace kestrune {

// For every pixel with alpha A below 255, each of blue, green and red c becomes
// trunc(A*k*c + (1 - A*k)*b) in single precision, k = 1/255, b the background's
// matching component, limited to 0..255; alpha 0 gives the background exactly.
// Pixels of alpha 255 and the alpha bytes themselves are left alone.
void composite_on_background_in_place(Image& bgra, uint32_t background_colorref);

// The same for one row of `width` blue, green, red, alpha pixels, written to `out` with
// alpha 255: the frames of an animation, put on the box's background in one pass.
void composite_row_opaque(const uint8_t* bgra, int32_t width, uint32_t background_colorref, uint8_t* out);

// The same into a new Bgra32 image; false (out empty) when out cannot be allocated.
bool composite_on_background(const Image& bgra, uint32_t background_colorref, Image& out);

}  // namespace kestrune
