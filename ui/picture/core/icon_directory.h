// Icon and cursor files: which image of the directory to show, checked against the file.
// Turning the chosen bytes into a system icon is the Windows layer's work.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/picture/core/image.h"

namespace kestrune {

struct IconChoice {
  size_t offset = 0;   // of the image data in the file
  size_t length = 0;   // bytes of image data
  int32_t width = 0;   // from the image's own header, not the directory entry
  int32_t height = 0;  // half the header's height (colour and mask bitmaps)
  uint16_t bits_per_pixel = 0;
  bool is_png = false;  // PNG data in place of a bitmap; sizes from its IHDR chunk
};

// Takes the first entry whose width byte is 32 and colour-count byte is 16 or more,
// else the last entry. Fails when the directory or the chosen image does not lie
// inside the file, or when the image's bitmaps do not fit its stated length.
DecodeError choose_icon_image(const uint8_t* data, size_t size, IconChoice& out);

}  // namespace kestrune
