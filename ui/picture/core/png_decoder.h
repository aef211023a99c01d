// PNG through libpng's simplified read interface, to 32-bit BGRA (alpha kept).
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/picture/core/image.h"

namespace kestrune {

// No background is given, so alpha stays in the pixels (not premultiplied); the size
// limits are checked before the pixel buffer is allocated. out is empty on failure.
DecodeError decode_png(const uint8_t* data, size_t size, Image& out);

}  // namespace kestrune
