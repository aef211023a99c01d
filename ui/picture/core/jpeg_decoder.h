// JPEG through libjpeg with its default decompression settings, to 24-bit BGR.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/picture/core/byte_stream.h"
#include "ui/picture/core/draw_target.h"
#include "ui/picture/core/image.h"

namespace kestrune {

// Default settings, except that libjpeg-turbo is asked to store its default RGB
// conversion as BGR (the same values, one pass less). Colour (3 components) and grey
// (1, copied to all three) pictures; CMYK and YCCK pictures are converted to RGB,
// reading Adobe files as storing inverted CMYK. The pixels come out as the picture is
// meant to be shown: turned and mirrored as the Exif orientation of its first Exif APP1
// segment says (orientation.h). Any library error is Corrupt; libjpeg's warnings are not
// printed. out is empty on failure.
DecodeError decode_jpeg(const uint8_t* data, size_t size, Image& out);

// The same, decoding no more pixels than `target` shows (libjpeg-turbo's DCT scaling, by
// jpeg_scale_eighths); full_width and full_height get the picture's true size as shown
// (a quarter turn changes its sides).
DecodeError decode_jpeg_for(const uint8_t* data, size_t size, const DrawTarget& target, Image& out,
                            int32_t& full_width, int32_t& full_height);

// The same from bytes that may still be arriving: the decode keeps pace with them.
DecodeError decode_jpeg_stream(ByteStream& stream, const DrawTarget& target, Image& out, int32_t& full_width,
                               int32_t& full_height);

}  // namespace kestrune
