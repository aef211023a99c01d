// Uncompressed Windows bitmap files (1, 4, 8, 24 and 32 bits per pixel) to 24-bit BGR.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/picture/core/image.h"

namespace kestrune {

// Reads the file header and an information header of 40 bytes or more; the colour
// table follows the header at the size the header states (V4/V5 headers included).
// Anything compressed (RLE, bit fields) or of another depth fails. out is empty on failure.
DecodeError decode_bmp(const uint8_t* data, size_t size, Image& out);

}  // namespace kestrune
