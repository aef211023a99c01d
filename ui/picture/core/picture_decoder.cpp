// The one entry point of a picture box: recognise the bytes and run the right decoder.
#include "ui/picture/core/picture_decoder.h"

#include <new>

#include "ui/memory/import_ledger.h"
#include "ui/picture/core/avif_decoder.h"
#include "ui/picture/core/bmp_decoder.h"
#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/gif_decoder.h"
#include "ui/picture/core/jpeg_decoder.h"
#include "ui/picture/core/pcx_decoder.h"
#include "ui/picture/core/png_decoder.h"
#include "ui/picture/core/webp_decoder.h"

namespace kestrune {

namespace {

// A JPEG's or WebP's size for the layout is its own, whatever scale its pixels were decoded at.
void set_full_size(DecodedPicture& out, int32_t full_width, int32_t full_height) {
  out.width = full_width;
  out.height = full_height;
  out.reduced = out.image.width < full_width || out.image.height < full_height;
}

// One decoder per kind, each filling what it knows of the picture: its pixels (or icon
// choice), whether it moves, and the size the box lays it out with. A new format is a new
// decoder here beside a new recognition row.
using Decoder = DecodeError (*)(const uint8_t* data, size_t size, const DrawTarget& target, DecodedPicture& out);

DecodeError sized_by_image(DecodeError e, DecodedPicture& out) {
  out.width = out.image.width;  // a GIF still is screen-sized
  out.height = out.image.height;
  return e;
}

DecodeError as_bmp(const uint8_t* data, size_t size, const DrawTarget&, DecodedPicture& out) {
  return sized_by_image(decode_bmp(data, size, out.image), out);
}
DecodeError as_jpeg(const uint8_t* data, size_t size, const DrawTarget& target, DecodedPicture& out) {
  int32_t full_width = 0, full_height = 0;
  const DecodeError e = decode_jpeg_for(data, size, target, out.image, full_width, full_height);
  set_full_size(out, full_width, full_height);
  return e;
}
DecodeError as_png(const uint8_t* data, size_t size, const DrawTarget&, DecodedPicture& out) {
  return sized_by_image(decode_png(data, size, out.image), out);
}
DecodeError as_icon(const uint8_t* data, size_t size, const DrawTarget&, DecodedPicture& out) {
  const DecodeError e = choose_icon_image(data, size, out.icon);
  out.width = out.icon.width;
  out.height = out.icon.height;
  return e;
}
DecodeError as_gif(const uint8_t* data, size_t size, const DrawTarget&, DecodedPicture& out) {
  return sized_by_image(decode_gif_still(data, size, out.image, out.animated), out);
}
DecodeError as_pcx(const uint8_t* data, size_t size, const DrawTarget&, DecodedPicture& out) {
  return sized_by_image(decode_pcx(data, size, out.image), out);
}
DecodeError as_webp(const uint8_t* data, size_t size, const DrawTarget& target, DecodedPicture& out) {
  WebpStill still;
  const DecodeError e = decode_webp_for(data, size, target, still);
  out.image = std::move(still.image);
  out.animated = still.animated;
  set_full_size(out, still.full_width, still.full_height);
  return e;
}
DecodeError as_avif(const uint8_t* data, size_t size, const DrawTarget&, DecodedPicture& out) {
  return sized_by_image(decode_avif(data, size, out.image), out);
}

Decoder decoder_for(PictureKind kind) {
  switch (kind) {
    case PictureKind::Unknown: return nullptr;
    case PictureKind::Bmp: return as_bmp;
    case PictureKind::Jpeg: return as_jpeg;
    case PictureKind::Png: return as_png;
    case PictureKind::Icon:
    case PictureKind::Cursor: return as_icon;
    case PictureKind::Gif: return as_gif;
    case PictureKind::Pcx256:
    case PictureKind::PcxMono: return as_pcx;
    case PictureKind::Webp: return as_webp;
    case PictureKind::Avif: return as_avif;
  }
  return nullptr;
}

// The answer of a decode that did not finish. Nobody wants it when the import was called
// off; when the import's ledger refused memory on the way, the import ran out of memory,
// whatever the decoder or its library made of the refusal.
DecodeError failed(DecodeError e, DecodedPicture& out) {
  out = DecodedPicture();
  if (decode_called_off()) return DecodeError::Unreadable;
  if (import_ran_out_of_memory()) return DecodeError::OutOfMemory;
  return e;
}

DecodeError decode_whole(const uint8_t* data, size_t size, bool play_animation, DecodedPicture& out,
                         const DrawTarget& target) {
  out = DecodedPicture();
  if (decode_called_off()) return DecodeError::Unreadable;  // never started
  // No bytes at all: cut before anything, as a stream that brings none says too.
  if (size == 0) return DecodeError::Truncated;
  const PictureKind kind = recognize_picture(data, size);
  const Decoder decode = decoder_for(kind);
  const DecodeError e = decode ? decode(data, size, target, out) : DecodeError::Unsupported;
  if (e != DecodeError::None) return failed(e, out);
  out.kind = kind;
  out.animated = out.animated && play_animation;
  return DecodeError::None;
}

DecodeError decode_stream(ByteStream& stream, bool play_animation, DecodedPicture& out, const DrawTarget& target) {
  // Enough of the start to know the format.
  size_t have = stream.available();
  while (have < kRecognitionWindow) {
    const size_t more = stream.wait_for_more(have);
    if (more == have) break;
    have = more;
  }
  const PictureKind kind = recognize_picture(stream.data(), have);
  if (kind == PictureKind::Unknown) {  // refused on its first bytes, the rest unread
    out = DecodedPicture();
    return have == 0 ? DecodeError::Truncated : DecodeError::Unsupported;
  }
  if (decode_called_off()) {
    out = DecodedPicture();
    return DecodeError::Unreadable;
  }
  if (kind != PictureKind::Jpeg) {
    for (size_t more = stream.wait_for_more(have); more != have; more = stream.wait_for_more(have)) have = more;
    return decode_whole(stream.data(), have, play_animation, out, target);
  }
  out = DecodedPicture();
  int32_t full_width = 0, full_height = 0;
  if (DecodeError e = decode_jpeg_stream(stream, target, out.image, full_width, full_height); e != DecodeError::None)
    return failed(e, out);
  out.kind = PictureKind::Jpeg;
  set_full_size(out, full_width, full_height);
  return DecodeError::None;
}

}  // namespace

// A plain allocation that finds no memory throws only in a decode sized by a file (an
// import's, under its ledger): the decoders free what they hold as it passes.
DecodeError decode_picture(const uint8_t* data, size_t size, bool play_animation,
                           DecodedPicture& out, const DrawTarget& target) {
  try {
    return decode_whole(data, size, play_animation, out, target);
  } catch (const std::bad_alloc&) {
    return failed(DecodeError::OutOfMemory, out);
  }
}

DecodeError decode_picture_stream(ByteStream& stream, bool play_animation, DecodedPicture& out,
                                  const DrawTarget& target) {
  try {
    return decode_stream(stream, play_animation, out, target);
  } catch (const std::bad_alloc&) {
    return failed(DecodeError::OutOfMemory, out);
  }
}

bool has_detail_for(const DecodedPicture& picture, const DrawTarget& target) {
  if (!picture.reduced) return true;
  const int eighths = jpeg_scale_eighths(picture.width, picture.height, target);
  return picture.image.width >= jpeg_scaled_length(picture.width, eighths) &&
         picture.image.height >= jpeg_scaled_length(picture.height, eighths);
}

}  // namespace kestrune
