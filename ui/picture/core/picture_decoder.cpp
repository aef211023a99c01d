// The one entry point of a picture box: recognise the bytes and run the right decoder.
#include "ui/picture/core/picture_decoder.h"

#include "ui/picture/core/bmp_decoder.h"
#include "ui/picture/core/gif_decoder.h"
#include "ui/picture/core/jpeg_decoder.h"
#include "ui/picture/core/pcx_decoder.h"
#include "ui/picture/core/png_decoder.h"

namespace kestrune {

namespace {

// A JPEG's size for the layout is its own, whatever scale its pixels were decoded at.
void set_jpeg_size(DecodedPicture& out, int32_t full_width, int32_t full_height) {
  out.width = full_width;
  out.height = full_height;
  out.reduced = out.image.width < full_width || out.image.height < full_height;
}

}  // namespace

DecodeError decode_picture(const uint8_t* data, size_t size, bool play_animation,
                           DecodedPicture& out, const DrawTarget& target) {
  out = DecodedPicture();
  const PictureKind kind = recognize_picture(data, size);
  DecodeError e = DecodeError::Unsupported;
  bool animated = false;
  int32_t full_width = 0, full_height = 0;  // a JPEG's true size
  switch (kind) {
    case PictureKind::Unknown: break;
    case PictureKind::Bmp: e = decode_bmp(data, size, out.image); break;
    case PictureKind::Jpeg: e = decode_jpeg_for(data, size, target, out.image, full_width, full_height); break;
    case PictureKind::Png: e = decode_png(data, size, out.image); break;
    case PictureKind::Icon:
    case PictureKind::Cursor: e = choose_icon_image(data, size, out.icon); break;
    case PictureKind::Gif: e = decode_gif_still(data, size, out.image, animated); break;
    case PictureKind::Pcx256:
    case PictureKind::PcxMono: e = decode_pcx(data, size, out.image); break;
  }
  if (e != DecodeError::None) {
    out = DecodedPicture();
    return e;
  }
  out.kind = kind;
  out.animated = animated && play_animation;
  const bool icon = kind == PictureKind::Icon || kind == PictureKind::Cursor;
  out.width = icon ? out.icon.width : out.image.width;  // a GIF still is screen-sized
  out.height = icon ? out.icon.height : out.image.height;
  if (kind == PictureKind::Jpeg) set_jpeg_size(out, full_width, full_height);
  return DecodeError::None;
}

DecodeError decode_picture_stream(ByteStream& stream, bool play_animation, DecodedPicture& out,
                                  const DrawTarget& target) {
  // Enough of the start to know the format.
  size_t have = stream.available();
  while (have < kRecognitionBytes) {
    const size_t more = stream.wait_for_more(have);
    if (more == have) break;
    have = more;
  }
  const PictureKind kind = recognize_picture(stream.data(), have);
  if (kind == PictureKind::Unknown) {  // refused on its first bytes, the rest unread
    out = DecodedPicture();
    return have == 0 ? DecodeError::Truncated : DecodeError::Unsupported;
  }
  if (kind != PictureKind::Jpeg) {
    for (size_t more = stream.wait_for_more(have); more != have; more = stream.wait_for_more(have)) have = more;
    return decode_picture(stream.data(), have, play_animation, out, target);
  }
  out = DecodedPicture();
  int32_t full_width = 0, full_height = 0;
  if (DecodeError e = decode_jpeg_stream(stream, target, out.image, full_width, full_height); e != DecodeError::None) {
    out = DecodedPicture();
    return e;
  }
  out.kind = PictureKind::Jpeg;
  set_jpeg_size(out, full_width, full_height);
  return DecodeError::None;
}

bool has_detail_for(const DecodedPicture& picture, const DrawTarget& target) {
  if (!picture.reduced) return true;
  const int eighths = jpeg_scale_eighths(picture.width, picture.height, target);
  return picture.image.width >= jpeg_scaled_length(picture.width, eighths) &&
         picture.image.height >= jpeg_scaled_length(picture.height, eighths);
}

}  // namespace kestrune
