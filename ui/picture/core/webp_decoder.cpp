// WebP through libwebp: lossy, lossless and with alpha; of an animation, its first frame.
#include "ui/picture/core/webp_decoder.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>

#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/image_limits.h"
#include "ui/picture/core/webp_library.h"

namespace kestrune {
namespace {

// The still decoder is given the file this much more at a time, so that a called-off import
// stops between pieces: libwebp decodes as far as the bytes it has reach.
constexpr size_t kWebpPiece = size_t{64} << 10;

// Decodes with libwebp's incremental decoder over the whole file, handed over a piece at a
// time; the result is the one-call decode's, pixel for pixel.
VP8StatusCode decode_in_pieces(const uint8_t* data, size_t size, WebPDecoderConfig& config) {
  WebPIDecoder* decoder = WebPIDecode(nullptr, 0, &config);
  if (!decoder) return VP8_STATUS_OUT_OF_MEMORY;
  VP8StatusCode status = VP8_STATUS_SUSPENDED;
  for (size_t given = 0; status == VP8_STATUS_SUSPENDED && given < size;) {
    if (decode_called_off()) break;
    given += std::min(kWebpPiece, size - given);
    status = WebPIUpdate(decoder, data, given);
  }
  WebPIDelete(decoder);
  return status == VP8_STATUS_SUSPENDED ? VP8_STATUS_NOT_ENOUGH_DATA : status;
}

DecodeError decode_first_frame(const uint8_t* data, size_t size, WebpStill& out) {
  AnimDecoder decoder(data, size, MODE_BGRA);
  if (DecodeError e = decoder.open(); e != DecodeError::None) return e;
  const WebPAnimInfo& info = decoder.info();
  if (DecodeError e = allocate_image(out.image, PixelFormat::Bgra32, info.canvas_width, info.canvas_height);
      e != DecodeError::None)
    return e;
  uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp)) return DecodeError::Corrupt;
  const size_t row_bytes = size_t(info.canvas_width) * 4;
  for (int32_t y = 0; y < out.image.height; ++y) std::memcpy(out.image.row(y), canvas + size_t(y) * row_bytes, row_bytes);
  out.full_width = out.image.width;
  out.full_height = out.image.height;
  out.animated = info.frame_count > 1;
  return DecodeError::None;
}

DecodeError decode_still(const uint8_t* data, size_t size, const WebPBitstreamFeatures& features,
                         const DrawTarget& target, WebpStill& out) {
  const int eighths = jpeg_scale_eighths(features.width, features.height, target);
  const int32_t width = jpeg_scaled_length(features.width, eighths);
  const int32_t height = jpeg_scaled_length(features.height, eighths);
  const PixelFormat format = features.has_alpha ? PixelFormat::Bgra32 : PixelFormat::Bgr24;
  // The picture's own size is checked too: libwebp holds a row window of it while scaling.
  if (DecodeError e = check_image_size(format, features.width, features.height); e != DecodeError::None) return e;
  if (DecodeError e = allocate_image(out.image, format, width, height); e != DecodeError::None) return e;

  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return DecodeError::Unsupported;
  if (eighths < 8) {
    config.options.use_scaling = 1;
    config.options.scaled_width = width;
    config.options.scaled_height = height;
  }
  // Straight into the image's rows: no copy and no second buffer.
  config.output.colorspace = features.has_alpha ? MODE_BGRA : MODE_BGR;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = out.image.pixels.get();
  config.output.u.RGBA.stride = static_cast<int>(out.image.stride);
  config.output.u.RGBA.size = out.image.stride * size_t(height);
  const VP8StatusCode status = decode_in_pieces(data, size, config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) return decode_called_off() ? DecodeError::Unreadable : decode_error_of(status);
  out.full_width = features.width;
  out.full_height = features.height;
  return DecodeError::None;
}

}  // namespace

DecodeError decode_webp_for(const uint8_t* data, size_t size, const DrawTarget& target, WebpStill& out) {
  out = WebpStill();
  WebPBitstreamFeatures features;
  DecodeError e = decode_error_of(WebPGetFeatures(data, size, &features));
  if (e == DecodeError::None) {
    e = features.has_animation ? decode_first_frame(data, size, out) : decode_still(data, size, features, target, out);
  }
  if (e != DecodeError::None) out = WebpStill();
  return e;
}

}  // namespace kestrune
