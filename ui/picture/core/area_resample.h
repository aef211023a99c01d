// Shrinking a picture by area averaging: each new pixel is the mean of the source area it
// covers, partly covered pixels counted by the part covered. The system's stretch samples
// instead when it shrinks a lot (Wine's HALFTONE is bilinear), so that fine detail such as
// stars, hair or a JPEG decoded at a smaller scale comes out differently every time; by area
// every source pixel counts, and a picture decoded smaller looks like the full one shrunk.
#pragma once
#include <cstdint>

#include "ui/picture/core/image.h"

namespace kestrune {

// `in` (any format; palette entries are looked up) averaged down to width x height, which
// must be no larger than `in` in either direction, as a 24-bit picture. False when memory
// runs out (out is empty).
bool resample_area(const Image& in, int32_t width, int32_t height, Image& out);

// The same for a Bgra32 picture put on `background` (0x00BBGGRR, as png_composite.h puts
// it) first, a row at a time, so that no copy of the whole picture is made: the pixels of
// composing it whole and then shrinking it. False also when the decode on this thread is
// called off (decode_cancel.h).
bool resample_area_on_background(const Image& in, uint32_t background, int32_t width, int32_t height, Image& out);

}  // namespace kestrune
