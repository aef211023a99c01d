// Drawing decoded pixels into a device context: the stretching mode chosen by the
// display's depth and a DIB header for each pixel format.
#pragma once
#include <windows.h>

#include "ui/picture/core/display_mode.h"
#include "ui/picture/core/image.h"

namespace kestrune {

// Halftone on displays of more than 16 bits per pixel, colour-on-colour otherwise.
void set_picture_stretch_mode(HDC dc);

// Copies `image` (any pixel format) into `dest`, stretching as needed; a picture larger than
// `dest` is shrunk by area averaging (area_resample.h). False when it could not be drawn
// (out of memory for a large picture).
bool draw_image(HDC dc, const Image& image, const DestRect& dest);


}  // namespace kestrune
