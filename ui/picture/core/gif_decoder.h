// GIF as a pull decoder: the caller asks for one frame at a time and the decoder keeps
// only its read position, the colour tables, the last graphic-control values and one
// frame's pixels, so memory does not grow with the number of frames.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ui/picture/core/byte_reader.h"
#include "ui/picture/core/image.h"

namespace kestrune {

using GifPalette = std::array<uint32_t, 256>;  // blue | green << 8 | red << 16

// One image of the file, already clipped to the logical screen.
struct GifFrame {
  int32_t left = 0;    // place of the frame on the logical screen
  int32_t top = 0;
  int32_t width = 0;   // the part inside the screen; 0 when it lies wholly outside
  int32_t height = 0;
  const uint8_t* pixels = nullptr;  // width x height indices, rows of width bytes
  const GifPalette* palette = nullptr;  // local table, else global, else all black
  uint8_t disposal = 0;  // from a graphic control extension just before this image, else 0
  bool transparent = false;     // these three carry over from the last extension read
  uint8_t transparent_index = 0;
  uint16_t delay = 0;           // hundredths of a second
};

enum class GifStep {
  Frame,  // frame filled in
  End,    // reading ended without a frame: unknown block, data past the end, no image at all
  Error,  // out of memory
};

class GifDecoder {
 public:
  // AtOrigin ignores each image's offset: the still picture shows its first image at
  // the top-left of the screen.
  enum class Placement { AtOffset, AtOrigin };

  // Reads the header and global colour table. data must outlive the decoder.
  DecodeError open(const uint8_t* data, size_t size, Placement placement = Placement::AtOffset);

  // Reads blocks up to and including the next image. The trailer (or a zero byte)
  // goes back to the first block after the global table, so the images repeat
  // without end. frame.pixels stays valid until the next call.
  GifStep next_frame(GifFrame& frame);

  // Whether another image that could be shown follows before the trailer: its blocks are
  // all there and its code size can be decoded. Nothing is decoded or moved.
  bool frame_follows() const;

  int32_t screen_width() const { return screen_width_; }
  int32_t screen_height() const { return screen_height_; }
  size_t position() const { return r_.position(); }  // just past the last block read
  size_t size() const { return r_.size(); }

 private:
  bool read_extension();
  GifStep read_image(GifFrame& frame);
  bool ensure_frame(size_t frame_bytes);
  bool decode_lzw(int min_code_size);
  int32_t current_row() const;
  bool visible_rows_done() const;
  bool hidden_run(size_t n) const;
  void emit(const uint8_t* p, size_t n);
  void finish_row();

  ByteReader r_{nullptr, 0};
  size_t first_block_ = 0;
  bool frame_since_rewind_ = false;
  Placement placement_ = Placement::AtOffset;
  int32_t screen_width_ = 0;
  int32_t screen_height_ = 0;

  GifPalette global_palette_{};
  GifPalette local_palette_{};
  bool has_global_palette_ = false;

  // Last graphic control extension read.
  uint8_t disposal_ = 0;
  bool transparent_ = false;
  uint8_t transparent_index_ = 0;
  uint16_t delay_ = 0;

  // The part of the frame being decoded that is on the screen.
  std::unique_ptr<uint8_t[]> frame_;
  size_t frame_capacity_ = 0;
  int32_t image_width_ = 0, image_height_ = 0;
  int32_t visible_width_ = 0, visible_height_ = 0;
  bool interlaced_ = false;
  uint8_t fill_ = 0;         // index of pixels the data does not reach
  int32_t row_fill_ = 0;     // pixels of the current row decoded so far
  int32_t rows_done_ = 0;
  int32_t pass_ = 0, pass_y_ = 0;  // interlace pass and the image row row_ goes to

  // LZW string table: each code is its prefix code plus one byte.
  uint16_t prefix_[4096];
  uint8_t suffix_[4096];
  uint8_t first_[4096];
  uint16_t length_[4096];
  uint8_t string_[4096];
};

// The first image as an 8-bit picture of the logical screen size: at the top-left,
// its own offset not applied, no transparency, pixels outside it index 0; palette =
// the colour table it uses. animated = another frame follows (GifDecoder::frame_follows):
// a file of one complete frame is this still, whatever bytes come after it.
DecodeError decode_gif_still(const uint8_t* data, size_t size, Image& out, bool& animated);

}  // namespace kestrune
