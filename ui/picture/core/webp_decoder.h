// WebP through libwebp: lossy, lossless and with alpha; of an animation, its first frame.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/picture/core/draw_target.h"
#include "ui/picture/core/image.h"

namespace kestrune {

struct WebpStill {
  Image image;              // Bgr24 when the picture has no alpha, else Bgra32 (not premultiplied)
  int32_t full_width = 0;   // the picture's own size (an animation's: its canvas)
  int32_t full_height = 0;
  bool animated = false;    // an animation with more than one frame
};

// A still picture is decoded no larger than `target` draws it, at the JPEG path's scales
// (draw_target.h) through libwebp's own scaling; the first frame of an animation is its
// whole canvas after that frame, as libwebp's animation decoder composes it. A file cut
// short is Truncated, even where libwebp could show a part of it. out is empty on failure.
DecodeError decode_webp_for(const uint8_t* data, size_t size, const DrawTarget& target, WebpStill& out);

}  // namespace kestrune
