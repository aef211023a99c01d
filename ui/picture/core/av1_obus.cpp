/*
 * Reads an AV1 item's OBUs far enough to learn the largest frame, bit depth and chroma layout its
 * sequence headers declare, and how many frame OBUs it holds. read_av1_coding walks the OBU
 * headers and sizes, and hands each sequence header to parse_sequence_header, which reads it bit
 * by bit with BitReader.
 */
#include "ui/picture/core/av1_obus.h"

#include <algorithm>

#include "ui/picture/core/byte_reader.h"

namespace kestrune {
namespace {

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  // Reads n bits, most significant first. Reading past the end clears ok_ and yields 0, and every
  // later read fails the same way, so callers check ok() once at the end.
  uint32_t f(unsigned n) {  // n <= 32
    uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i) {
      if (bit_ >= size_ * 8) {
        ok_ = false;
        return 0;
      }
      v = v << 1 | ((data_[bit_ / 8] >> (7 - bit_ % 8)) & 1);
      ++bit_;
    }
    return v;
  }
  // Skips a uvlc value: counts the zeros before the first 1, then reads that many bits.
  void uvlc() {
    unsigned zeros = 0;
    while (ok_ && f(1) == 0)
      if (++zeros >= 32) return;  // a value the syntax cannot hold: dav1d refuses it too
    if (zeros < 32) f(zeros);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t bit_ = 0;
  bool ok_ = true;
};

bool parse_sequence_header(const uint8_t* data, size_t size, Av1Coding& out) {
  BitReader b(data, size);
  const uint32_t profile = b.f(3);
  b.f(1);  // still_picture
  const bool reduced = b.f(1);
  if (reduced) {
    b.f(5);
  } else {
    const bool timing_info = b.f(1);
    bool decoder_model_info = false;
    unsigned buffer_delay_length = 0;
    if (timing_info) {
      b.f(32);
      b.f(32);
      if (b.f(1)) b.uvlc();
      decoder_model_info = b.f(1);
      if (decoder_model_info) {
        buffer_delay_length = b.f(5) + 1;
        b.f(32);
        b.f(5);
        b.f(5);
      }
    }
    const bool initial_display_delay = b.f(1);
    const unsigned operating_points = b.f(5) + 1;
    for (unsigned i = 0; i < operating_points && b.ok(); ++i) {
      b.f(12);
      if (b.f(5) > 7) b.f(1);
      if (decoder_model_info && b.f(1)) {
        b.f(buffer_delay_length);
        b.f(buffer_delay_length);
        b.f(1);
      }
      if (initial_display_delay && b.f(1)) b.f(4);
    }
  }
  // Each is at most 16 bits, so width and height stay within 65536.
  const unsigned width_bits = b.f(4) + 1, height_bits = b.f(4) + 1;
  out.width = int64_t{b.f(width_bits)} + 1;
  out.height = int64_t{b.f(height_bits)} + 1;
  if (!reduced && b.f(1)) {  // frame_id_numbers_present_flag
    b.f(4);
    b.f(3);
  }
  b.f(3);  // use_128x128_superblock, enable_filter_intra, enable_intra_edge_filter
  if (!reduced) {
    b.f(4);  // interintra, masked compound, warped motion, dual filter
    const bool order_hint = b.f(1);
    if (order_hint) b.f(2);
    // 2 stands for choosing per frame; the integer motion vector choice is read only when the
    // tools are not forced off.
    unsigned force_screen_content_tools = 2;
    if (!b.f(1)) force_screen_content_tools = b.f(1);
    if (force_screen_content_tools > 0 && !b.f(1)) b.f(1);
    if (order_hint) b.f(3);
  }
  b.f(3);  // superres, cdef, restoration
  // color_config
  const bool high_bitdepth = b.f(1);
  out.bit_depth = 8;
  if (profile == 2 && high_bitdepth)
    out.bit_depth = b.f(1) ? 12 : 10;
  else if (high_bitdepth)
    out.bit_depth = 10;
  const bool mono = profile == 1 ? false : b.f(1);
  unsigned primaries = 2, transfer = 2, matrix = 2;
  if (b.f(1)) {
    primaries = b.f(8);
    transfer = b.f(8);
    matrix = b.f(8);
  }
  if (mono) {
    out.chroma_quarters = 0;
  } else if (primaries == 1 && transfer == 13 && matrix == 0) {
    out.chroma_quarters = 8;  // sRGB: 4:4:4
  } else {
    b.f(1);  // color_range
    if (profile == 0) {
      out.chroma_quarters = 2;
    } else if (profile == 1) {
      out.chroma_quarters = 8;
    } else if (out.bit_depth == 12) {
      const bool x = b.f(1);
      const bool y = x ? b.f(1) : false;
      // Counted in quarters of luma: both chroma planes halved both ways make 2, halved across
      // only make 4, and full size makes 8.
      out.chroma_quarters = x ? (y ? 2 : 4) : 8;
    } else {
      out.chroma_quarters = 4;
    }
  }
  // Profiles above 2 are refused even when the bits read cleanly.
  return b.ok() && profile <= 2;
}

}  // namespace

DecodeError read_av1_coding(const uint8_t* data, size_t size, Av1Coding& out) {
  out = Av1Coding();
  ByteReader r(data, size);
  bool any = false;
  while (r.remaining() > 0) {
    const unsigned header = r.u8();
    if (header & 0x80) break;  // forbidden bit: dav1d stops here
    const unsigned type = (header >> 3) & 15;
    if (header & 4) r.u8();  // extension
    // Without a size field the OBU runs to the end of the data.
    uint64_t obu_size = r.remaining();
    if (header & 2) {
      obu_size = 0;
      for (unsigned i = 0; i < 8; ++i) {
        const unsigned byte = r.u8();
        // LEB128, seven bits a byte, low bits first: 0x96 0x01 gives 22 + 128 = 150.
        obu_size |= uint64_t(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80)) break;
      }
    }
    if (!r.ok()) break;
    // A size past the end of the data is cut to what is left, so the last OBU is still read.
    const size_t payload_size = static_cast<size_t>(std::min<uint64_t>(obu_size, r.remaining()));
    const uint8_t* payload = r.bytes(payload_size);
    if (type == 1) {
      Av1Coding sh;
      if (!parse_sequence_header(payload, payload_size, sh)) return DecodeError::Corrupt;
      // The header kept is the one with the largest area, ties going to more bits or more chroma.
      // The picture count so far carries over into it.
      if (!any || sh.width * sh.height > out.width * out.height ||
          (sh.width * sh.height == out.width * out.height &&
           (sh.bit_depth > out.bit_depth || sh.chroma_quarters > out.chroma_quarters))) {
        sh.pictures = out.pictures;
        out = sh;
      }
      any = true;
    } else if (type == 3 || type == 6) {
      ++out.pictures;
    }
  }
  // Having no sequence header still succeeds, leaving width and height at 0.
  return DecodeError::None;
}

}  // namespace kestrune
