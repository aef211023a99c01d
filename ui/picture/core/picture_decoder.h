// The one entry point of a picture box: recognise the bytes and run the right decoder.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/picture/core/byte_stream.h"
#include "ui/picture/core/draw_target.h"
#include "ui/picture/core/icon_directory.h"
#include "ui/picture/core/image.h"
#include "ui/picture/core/recognize.h"

namespace kestrune {

struct DecodedPicture {
  PictureKind kind = PictureKind::Unknown;
  // BMP, JPEG: Bgr24; PNG: Bgra32; GIF (first image), PCX: Indexed8; WebP (an animation's
  // first frame), AVIF: Bgr24, or Bgra32 with alpha
  Image image;
  IconChoice icon;      // icon and cursor: the image to make a system icon from
  bool animated = false;  // a GIF or WebP with more to show and animation asked for
  int32_t width = 0;    // picture size for the display mode (GIF: logical screen)
  int32_t height = 0;
  // The image holds fewer pixels than the picture (a JPEG or WebP decoded for a smaller target).
  bool reduced = false;
};

// On failure out is reset (kind Unknown, no image) and the error says why. With a target,
// a JPEG or still WebP is decoded no larger than the target draws it (draw_target.h).
DecodeError decode_picture(const uint8_t* data, size_t size, bool play_animation,
                           DecodedPicture& out, const DrawTarget& target = DrawTarget{});

// The same from bytes that may still be arriving (byte_stream.h): a JPEG is decoded as they
// come, any other picture once they are all there, and bytes of no format known are refused
// on their first kRecognitionWindow. The stream has ended when this returns only if the
// picture needed all of it; the caller finishes (or stops) the stream.
DecodeError decode_picture_stream(ByteStream& stream, bool play_animation, DecodedPicture& out,
                                  const DrawTarget& target = DrawTarget{});

// Whether `picture`'s pixels suffice to draw it in `target` as well as a full decode's
// would: false when it was decoded reduced for a smaller target than this one.
bool has_detail_for(const DecodedPicture& picture, const DrawTarget& target);

}  // namespace kestrune
