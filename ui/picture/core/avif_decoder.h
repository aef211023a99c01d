// AVIF through libheif and its dav1d decoder: 8-, 10- and 12-bit pictures, with or without
// alpha, in any of the YUV layouts; of an image sequence, its primary image (the first
// frame, as sequence writers store it).
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/picture/core/image.h"

namespace kestrune {

// To 8-bit Bgr24, or Bgra32 (not premultiplied) when the picture has alpha, as libheif
// converts it; turned and mirrored as the file's irot and imir properties say. The size is
// checked against the picture limits before anything is decoded. out is empty on failure.
DecodeError decode_avif(const uint8_t* data, size_t size, Image& out);

}  // namespace kestrune
