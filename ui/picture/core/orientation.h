// How a picture is meant to be shown when its pixels are stored turned or mirrored: the
// Exif orientation tag (0x0112) that cameras and phones write, 1 to 8.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/picture/core/image.h"

namespace kestrune {

// The orientation in an APP1 segment's payload ("Exif\0\0", then a TIFF header in either
// byte order; IFD0 only). A missing, damaged or out-of-range tag gives 1 (as stored).
int exif_orientation(const uint8_t* app1, size_t size);

// Orientations 5 to 8 turn the picture a quarter: its width and height change places.
inline bool swaps_sides(int orientation) { return orientation >= 5 && orientation <= 8; }

// Turns and mirrors `image` as `orientation` says (any pixel format). OutOfMemory when the
// new pixels cannot be had; the image is then left as it was.
DecodeError orient_image(Image& image, int orientation);

}  // namespace kestrune
