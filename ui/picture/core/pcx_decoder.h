// PCX files, run-length coded: 8 bits in one plane (256 colours) or 1 bit in one
// plane (monochrome), to an 8-bit indexed image.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/picture/core/image.h"

namespace kestrune {

// Monochrome pictures get a two-entry palette, 0 black and 1 white, whatever the
// header's 16-colour table says. A 256-colour picture takes its table from the 0x0C
// byte and 768 bytes right after the image data; when they are not there, from the
// last 769 bytes of the file if those start with 0x0C, else a grey ramp.
// Data that ends before the last scan line fails. out is empty on failure.
DecodeError decode_pcx(const uint8_t* data, size_t size, Image& out);

}  // namespace kestrune
