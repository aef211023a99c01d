// Bitmap data from a drag or the clipboard (a packed DIB: CF_DIB or CF_DIBV5) as the bytes
// of an image file, so that the avatar box holds and gives back an image file whatever way
// a picture came in. Portable: it reads the DIB with the bounds-checked byte reader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/picture/core/image.h"

namespace kestrune {

enum class BitmapFile {
  Bmp,  // a BMP file: the DIB behind a file header (1, 4, 8 bits), or its pixels as 24-bit rows
  Png,  // a PNG file: the DIB's alpha must survive
};

// Turns the packed DIB `dib` (an information header of 40 bytes or more, its masks and
// colour table, then the rows, bottom-up or top-down) into image file bytes in `out`.
// 16, 24 and 32 bits per pixel, plain or with bit-field masks, become a 24-bit BMP, or a
// PNG when `keep_alpha` and the DIB has an alpha channel that is not all zero (a DIBV5's
// alpha mask, or its fourth byte); 1, 4 and 8 bits keep their colour table in a BMP. The
// sizes are checked against the picture limits before anything is allocated; on failure
// `out` is empty and the error says why.
DecodeError bitmap_data_to_file(const uint8_t* dib, size_t size, bool keep_alpha, std::vector<uint8_t>& out,
                                BitmapFile* kind = nullptr);

}  // namespace kestrune
