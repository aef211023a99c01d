// The same bytes give the same picture however they arrive: every input is decoded whole
// and again from a stream that hands it over a few bytes at a time, for a box of some size;
// the outcome and every pixel must agree, or the target stops. The first four bytes choose
// the box (width, height, display mode) and the size of the pieces; the rest is the file.
#include <cstring>

#include "ui/picture/core/picture_decoder.h"

namespace {

class InPieces final : public kestrune::ByteStream {
 public:
  InPieces(const uint8_t* data, size_t size, size_t step) : data_(data), size_(size), step_(step) {}
  const uint8_t* data() const override { return data_; }
  size_t available() const override { return available_; }
  size_t wait_for_more(size_t) override {
    available_ = size_ - available_ < step_ ? size_ : available_ + step_;
    return available_;
  }
  bool finish(kestrune::ByteSet&) override { return true; }

 private:
  const uint8_t* data_;
  size_t size_, step_;
  size_t available_ = 0;
};

bool same_pixels(const kestrune::Image& a, const kestrune::Image& b) {
  if (a.empty() || b.empty()) return a.empty() == b.empty();
  return a.format == b.format && a.width == b.width && a.height == b.height && a.stride == b.stride &&
         std::memcmp(a.pixels.get(), b.pixels.get(), a.stride * size_t(a.height)) == 0 && a.palette == b.palette;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const kestrune::DrawTarget box{data[2] % 4, 1 + data[0], 1 + data[1]};
  static const size_t kSteps[] = {1, 7, 64, 500, 511, 512, 4096, 65536};
  const size_t step = kSteps[data[3] % 8];
  data += 4;
  size -= 4;
  kestrune::DecodedPicture whole, streamed;
  const kestrune::DecodeError e = kestrune::decode_picture(data, size, true, whole, box);
  InPieces pieces(data, size, step);
  const kestrune::DecodeError f = kestrune::decode_picture_stream(pieces, true, streamed, box);
  if (e != f || !same_pixels(whole.image, streamed.image) || whole.width != streamed.width ||
      whole.height != streamed.height || whole.kind != streamed.kind)
    __builtin_trap();
  return 0;
}
