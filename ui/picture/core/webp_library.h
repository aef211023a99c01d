// What the WebP still decoder and the WebP animation share of libwebp: its status codes as
// this program's decode errors, and an owner for its animation decoder.
#pragma once
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstddef>
#include <cstdint>

#include "ui/picture/core/image.h"

namespace kestrune {

DecodeError decode_error_of(VP8StatusCode status);

// libwebp's animation decoder over bytes that outlive it, frames in `mode`.
class AnimDecoder {
 public:
  AnimDecoder(const uint8_t* data, size_t size, WEBP_CSP_MODE mode);
  ~AnimDecoder();
  AnimDecoder(const AnimDecoder&) = delete;
  AnimDecoder& operator=(const AnimDecoder&) = delete;

  // Parses the file (all of it: the demuxer wants it whole) and checks the canvas against
  // the picture limits. Truncated when the file ends before its last chunk.
  DecodeError open();
  WebPAnimDecoder* get() const { return decoder_; }
  const WebPAnimInfo& info() const { return info_; }

 private:
  WebPData data_;
  WEBP_CSP_MODE mode_;
  WebPAnimDecoder* decoder_ = nullptr;
  WebPAnimInfo info_{};
};

}  // namespace kestrune
