#include "ui/picture/core/webp_library.h"

#include "ui/picture/core/image_limits.h"

namespace kestrune {

DecodeError decode_error_of(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OK: return DecodeError::None;
    case VP8_STATUS_NOT_ENOUGH_DATA: return DecodeError::Truncated;
    case VP8_STATUS_OUT_OF_MEMORY: return DecodeError::OutOfMemory;
    case VP8_STATUS_UNSUPPORTED_FEATURE: return DecodeError::Unsupported;
    case VP8_STATUS_INVALID_PARAM:
    case VP8_STATUS_BITSTREAM_ERROR:
    case VP8_STATUS_SUSPENDED:
    case VP8_STATUS_USER_ABORT: break;
  }
  return DecodeError::Corrupt;
}

AnimDecoder::AnimDecoder(const uint8_t* data, size_t size, WEBP_CSP_MODE mode) : data_{data, size}, mode_(mode) {}

AnimDecoder::~AnimDecoder() { WebPAnimDecoderDelete(decoder_); }

DecodeError AnimDecoder::open() {
  // The canvas is checked before libwebp allocates two of it.
  WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
  WebPDemuxer* demux = WebPDemuxPartial(&data_, &state);
  if (!demux) return state == WEBP_DEMUX_PARSING_HEADER ? DecodeError::Truncated : DecodeError::Corrupt;
  const uint32_t width = WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH);
  const uint32_t height = WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
  WebPDemuxDelete(demux);
  if (state != WEBP_DEMUX_DONE) return DecodeError::Truncated;
  if (DecodeError e = check_image_size(PixelFormat::Bgra32, width, height); e != DecodeError::None) return e;
  // libwebp keeps two canvases of its own (the picture and the previous one for disposal)
  // and decodes a frame of up to the canvas's size; ours comes beside them.
  if (int64_t{width} * height * 4 * 4 > kImportBudgetBytes) return DecodeError::TooLarge;

  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return DecodeError::Unsupported;
  options.color_mode = mode_;
  options.use_threads = 0;
  decoder_ = WebPAnimDecoderNew(&data_, &options);
  if (!decoder_) return DecodeError::Corrupt;
  if (!WebPAnimDecoderGetInfo(decoder_, &info_)) return DecodeError::Corrupt;
  return DecodeError::None;
}

}  // namespace kestrune
