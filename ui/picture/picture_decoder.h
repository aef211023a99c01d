// The one entry point of a picture box: recognise the bytes and run the right decoder.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/picture/icon_directory.h"
#include "ui/picture/image.h"
#include "ui/picture/recognize.h"

namespace kestrune {

struct DecodedPicture {
  PictureKind kind = PictureKind::Unknown;
  Image image;          // BMP, JPEG: Bgr24; PNG: Bgra32; GIF (first image), PCX: Indexed8
  IconChoice icon;      // icon and cursor: the image to make a system icon from
  bool animated = false;  // a GIF with more to show and animation asked for
  int32_t width = 0;    // picture size for the display mode (GIF: logical screen)
  int32_t height = 0;
};

// On failure out is reset (kind Unknown, no image) and the error says why.
DecodeError decode_picture(const uint8_t* data, size_t size, bool play_animation,
                           DecodedPicture& out);

}  // namespace kestrune
