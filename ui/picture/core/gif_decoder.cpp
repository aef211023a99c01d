// GIF pull decoder: blocks, LZW with codes of up to 12 bits, interlacing, clipping.
#include "ui/picture/core/gif_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/image_limits.h"

namespace kestrune {
namespace {

// Quirks: where this decoder departs from the letter of the format on purpose. Each is
// named here once, and the code that does it says "quirk: NAME".
//   literal-low-byte   a literal code above 255 (minimum code sizes over 8) stands for its
//                      low byte, as in giflib: a palette index is one byte.
//   zero-is-trailer    a zero byte where a block should start ends the data like the
//                      trailer, as files cut and padded with zeros need.
//   endless-rewind     at the trailer the frames start again from the first, whatever
//                      loop count the file asks for; a file without an image ends there.

constexpr uint8_t kImageBlock = 0x2C;
constexpr uint8_t kExtensionBlock = 0x21;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kGraphicControl = 0xF9;
constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;

// Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1.
constexpr int32_t kPassStart[4] = {0, 4, 2, 1};
constexpr int32_t kPassStep[4] = {8, 8, 4, 2};

// Sub-blocks up to and including the terminator; false when they run past the data.
bool pass_sub_blocks(ByteReader& r) {
  for (;;) {
    const uint8_t length = r.u8();
    if (!r.ok()) return false;
    if (length == 0) return true;
    r.skip(length);
  }
}

void read_palette(ByteReader& r, size_t entries, GifPalette& palette) {
  palette.fill(0);
  const uint8_t* rgb = r.bytes(entries * 3);
  if (!rgb) return;
  for (size_t i = 0; i < entries; ++i, rgb += 3)
    palette[i] = uint32_t{rgb[2]} | uint32_t{rgb[1]} << 8 | uint32_t{rgb[0]} << 16;
}

}  // namespace

DecodeError GifDecoder::open(const uint8_t* data, size_t size, Placement placement) {
  r_ = ByteReader(data, size);
  placement_ = placement;
  frame_since_rewind_ = false;
  disposal_ = 0;
  transparent_ = false;
  transparent_index_ = 0;
  delay_ = 0;
  if (size <= 13) return DecodeError::Truncated;
  const uint8_t* signature = r_.bytes(6);
  if (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0)
    return DecodeError::Unsupported;
  screen_width_ = r_.u16le();
  screen_height_ = r_.u16le();
  const uint8_t flags = r_.u8();
  r_.skip(2);  // background colour index, aspect ratio
  has_global_palette_ = flags & 0x80;
  global_palette_.fill(0);
  if (has_global_palette_) read_palette(r_, size_t{2} << (flags & 7), global_palette_);
  if (!r_.ok()) return DecodeError::Truncated;
  if (DecodeError e = check_image_size(PixelFormat::Indexed8, screen_width_, screen_height_);
      e != DecodeError::None)
    return e;
  // What playing it may hold: the 32-bit canvas, the area saved for disposal 3 (at most the
  // canvas again) and a frame's indices, all of the logical screen's size.
  if (int64_t{screen_width_} * screen_height_ * 9 > kImportBudgetBytes) return DecodeError::TooLarge;
  first_block_ = r_.position();
  return DecodeError::None;
}

GifStep GifDecoder::next_frame(GifFrame& frame) {
  for (;;) {
    const uint8_t introducer = r_.u8();
    if (!r_.ok()) return GifStep::End;
    switch (introducer) {
      case kImageBlock:
        return read_image(frame);
      case kExtensionBlock:
        if (!read_extension()) return GifStep::End;
        break;
      case kTrailer:
      case 0x00:  // quirk: zero-is-trailer
        // quirk: endless-rewind (a file without an image would loop here for ever)
        if (!frame_since_rewind_) return GifStep::End;
        frame_since_rewind_ = false;
        r_.seek(first_block_);
        break;
      default:
        return GifStep::End;
    }
  }
}

// Only the graphic control extension means anything here; every other label
// (comment, plain text, application, or unknown) is skipped by its sub-blocks.
bool GifDecoder::read_extension() {
  const uint8_t label = r_.u8();
  if (label == kGraphicControl) {
    const uint8_t length = r_.u8();
    const uint8_t* body = r_.bytes(length);
    if (!r_.ok()) return false;
    if (length >= 4) {  // a shorter body sets nothing
      disposal_ = (body[0] >> 2) & 7;
      transparent_ = body[0] & 1;
      delay_ = static_cast<uint16_t>(body[1] | body[2] << 8);
      transparent_index_ = body[3];
    }
  }
  return pass_sub_blocks(r_);
}

bool GifDecoder::frame_follows() const {
  ByteReader r = r_;
  for (;;) {
    const uint8_t introducer = r.u8();
    if (!r.ok()) return false;
    if (introducer == kExtensionBlock) {
      r.u8();  // label; a graphic control body is a sub-block like any other
      if (!pass_sub_blocks(r)) return false;
      continue;
    }
    if (introducer != kImageBlock) return false;  // the trailer, a zero byte or anything else
    r.skip(8);  // place and size
    const uint8_t flags = r.u8();
    if (flags & 0x80) r.skip(size_t{3} << ((flags & 7) + 1));
    const uint8_t min_code_size = r.u8();
    // As read_image takes it: a code size it cannot decode ends the frames.
    return r.ok() && min_code_size >= 1 && min_code_size <= kMaxCodeBits - 1 && pass_sub_blocks(r);
  }
}

bool GifDecoder::ensure_frame(size_t frame_bytes) {
  if (frame_bytes > frame_capacity_) {
    frame_.reset(new (std::nothrow) uint8_t[frame_bytes]);
    frame_capacity_ = frame_ ? frame_bytes : 0;
    if (!frame_) return false;
  }
  return true;
}

GifStep GifDecoder::read_image(GifFrame& frame) {
  const int32_t left = r_.u16le();
  const int32_t top = r_.u16le();
  image_width_ = r_.u16le();
  image_height_ = r_.u16le();
  const uint8_t flags = r_.u8();
  interlaced_ = flags & 0x40;
  const bool local = flags & 0x80;
  if (local) read_palette(r_, size_t{2} << (flags & 7), local_palette_);
  const uint8_t min_code_size = r_.u8();
  if (!r_.ok()) return GifStep::End;
  // Codes are at most 12 bits and start one bit wider than the minimum code size, so the
  // size may be up to 11. Anything else cannot be decoded: the image is not shown, rather
  // than shown blank.
  if (min_code_size < 1 || min_code_size > kMaxCodeBits - 1) return GifStep::End;

  // Offsets are unsigned, so clipping to the screen only ever trims right and bottom. Only
  // the part on the screen is held and decoded; the rest is counted past.
  const bool at_origin = placement_ == Placement::AtOrigin;
  const int32_t place_x = at_origin ? 0 : left, place_y = at_origin ? 0 : top;
  visible_width_ = std::clamp(screen_width_ - place_x, 0, image_width_);
  visible_height_ = std::clamp(screen_height_ - place_y, 0, image_height_);
  const size_t visible_bytes = size_t(visible_width_) * size_t(visible_height_);
  if (!ensure_frame(std::max<size_t>(visible_bytes, 1))) return GifStep::Error;
  // Pixels the data never reaches keep the transparent index, so they are not drawn.
  fill_ = transparent_ ? transparent_index_ : 0;
  std::memset(frame_.get(), fill_, visible_bytes);

  if (!decode_lzw(min_code_size)) return GifStep::End;

  frame.left = place_x;
  frame.top = place_y;
  frame.width = visible_width_;
  frame.height = visible_height_;
  frame.pixels = frame_.get();
  frame.palette = local ? &local_palette_ : &global_palette_;
  frame.disposal = disposal_;
  frame.transparent = transparent_;
  frame.transparent_index = transparent_index_;
  frame.delay = delay_;
  disposal_ = 0;  // the next image has no disposal unless an extension gives it one
  frame_since_rewind_ = true;
  return GifStep::Frame;
}

int32_t GifDecoder::current_row() const { return interlaced_ ? pass_y_ : rows_done_; }

void GifDecoder::finish_row() {
  ++rows_done_;
  row_fill_ = 0;
  if (interlaced_) {
    pass_y_ += kPassStep[pass_];
    while (pass_y_ >= image_height_ && pass_ < 3) pass_y_ = kPassStart[++pass_];
  }
}

// No row still to come is on the screen: the rest of the data need not be decoded.
bool GifDecoder::visible_rows_done() const {
  if (rows_done_ >= image_height_) return true;
  if (!interlaced_) return rows_done_ >= visible_height_;
  if (pass_y_ < visible_height_) return false;
  for (int pass = pass_ + 1; pass < 4; ++pass)
    if (kPassStart[pass] < visible_height_) return false;
  return true;
}

// A run of n pixels that stays in the current row and off the screen: counted, not expanded.
bool GifDecoder::hidden_run(size_t n) const {
  return size_t(row_fill_) + n <= size_t(image_width_) &&
         (current_row() >= visible_height_ || row_fill_ >= visible_width_);
}

// The pixels go straight to their place in the frame; the parts off the screen are dropped.
void GifDecoder::emit(const uint8_t* p, size_t n) {
  while (n > 0 && rows_done_ < image_height_) {
    const size_t take = std::min(n, size_t(image_width_ - row_fill_));
    const int32_t y = current_row();
    if (y < visible_height_ && row_fill_ < visible_width_)
      std::memcpy(frame_.get() + size_t(y) * size_t(visible_width_) + size_t(row_fill_), p,
                  std::min(take, size_t(visible_width_ - row_fill_)));
    row_fill_ += static_cast<int32_t>(take);
    p += take;
    n -= take;
    if (row_fill_ == image_width_) finish_row();
  }
}

// Decodes the image's sub-blocks into frame_ (min_code_size is 1 to 11). False only when
// the blocks run past the end of the data. An invalid code ends the pixels early (the rest
// stays as filled in), as does an early end code; extra pixels are dropped, and so is all
// the data after the last row on the screen.
bool GifDecoder::decode_lzw(int min_code_size) {
  row_fill_ = 0;
  rows_done_ = 0;
  pass_ = 0;
  pass_y_ = 0;
  bool done = image_width_ == 0 || image_height_ == 0 || visible_rows_done();

  const int clear = 1 << min_code_size;
  const int end_code = clear + 1;
  int code_bits = min_code_size + 1;
  int next = clear + 2;
  int prev = -1;
  uint32_t bits = 0;
  int bit_count = 0;
  // quirk: literal-low-byte
  for (int i = 0; i < clear; ++i) {
    suffix_[i] = first_[i] = static_cast<uint8_t>(i);
    length_[i] = 1;
  }

  for (;;) {
    if (decode_called_off()) return false;  // the import that wanted it was called off
    const uint8_t block_length = r_.u8();
    const uint8_t* block = r_.bytes(block_length);
    if (!r_.ok()) return false;
    if (block_length == 0) return true;  // pixels not reached keep the fill
    for (const uint8_t* end = block + block_length; block < end && !done; ++block) {
      bits |= uint32_t{*block} << bit_count;
      bit_count += 8;
      while (bit_count >= code_bits && !done) {
        const int code = static_cast<int>(bits & ((1u << code_bits) - 1));
        bits >>= code_bits;
        bit_count -= code_bits;
        if (code == clear) {
          code_bits = min_code_size + 1;
          next = clear + 2;
          prev = -1;
          continue;
        }
        if (code == end_code) {
          done = true;
          break;
        }
        if (prev < 0) {
          if (code > clear) {  // only a literal may follow a clear code
            done = true;
            break;
          }
        } else if (code > next) {
          done = true;
          break;
        } else if (next < kMaxCodes) {
          // code == next is the one string not yet in the table: prev's string plus
          // its own first byte.
          prefix_[next] = static_cast<uint16_t>(prev);
          suffix_[next] = first_[code == next ? prev : code];
          first_[next] = first_[prev];
          length_[next] = static_cast<uint16_t>(length_[prev] + 1);
          if (++next == (1 << code_bits) && code_bits < kMaxCodeBits) ++code_bits;
        }  // a full table takes no more entries; codes stay at 12 bits until a clear
        const int length = length_[code];
        if (hidden_run(size_t(length))) {
          row_fill_ += length;
          if (row_fill_ == image_width_) finish_row();
        } else {
          int c = code;
          for (int i = length - 1; i >= 0; --i) {
            string_[i] = suffix_[c];
            c = prefix_[c];
          }
          emit(string_, static_cast<size_t>(length));
        }
        if (visible_rows_done()) done = true;
        prev = code;
      }
    }
  }
}

DecodeError decode_gif_still(const uint8_t* data, size_t size, Image& out, bool& animated) {
  out = Image();
  animated = false;
  GifDecoder decoder;
  if (DecodeError e = decoder.open(data, size, GifDecoder::Placement::AtOrigin);
      e != DecodeError::None)
    return e;
  GifFrame frame;
  switch (decoder.next_frame(frame)) {
    case GifStep::Frame: break;
    case GifStep::End: return DecodeError::Corrupt;
    case GifStep::Error: return DecodeError::OutOfMemory;
  }
  if (DecodeError e = allocate_image(out, PixelFormat::Indexed8, decoder.screen_width(),
                                     decoder.screen_height());
      e != DecodeError::None)
    return e;
  for (int32_t y = 0; y < frame.height; ++y)
    std::memcpy(out.row(y), frame.pixels + size_t(y) * size_t(frame.width), size_t(frame.width));
  out.palette = *frame.palette;
  animated = decoder.frame_follows();
  return DecodeError::None;
}

}  // namespace kestrune
