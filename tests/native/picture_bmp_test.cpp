// BMP: real files against stb_image, and hand-made headers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ui/picture/core/bmp_decoder.h"

#include "tests/native/picture_reference.h"

namespace kestrune {
namespace {

using namespace test;

// Decodes each file and checks its colours against stb_image's, in Bgr24. The list spans 1, 4, 8,
// 24 and 32 bits, V5 headers and top-down rows.
TEST(PictureBmp, SupportedDepthsMatchStbImage) {
  expect_same_colours({"bmp/bpp1.bmp", "bmp/bpp4.bmp", "bmp/bpp8.bmp", "bmp/bpp24.bmp",
                       "bmp/bpp32.bmp", "bmp/v5-bpp4.bmp", "bmp/v5-bpp8.bmp", "bmp/topdown24.bmp",
                       "bmp/topdown8.bmp"},
                      decode_bmp, stb_reference, PixelFormat::Bgr24);
}

// Identical pixel buffers show that rows come out top first whichever order the file stores them
// in.
TEST(PictureBmp, TopDownAndBottomUpGiveTheSamePicture) {
  for (auto [a, b] : {std::pair{"bmp/bpp24.bmp", "bmp/topdown24.bmp"},
                      std::pair{"bmp/bpp8.bmp", "bmp/topdown8.bmp"}}) {
    const Bytes fa = read_file(a), fb = read_file(b);
    Image ia, ib;
    ASSERT_EQ(decode_bmp(fa.data(), fa.size(), ia), DecodeError::None);
    ASSERT_EQ(decode_bmp(fb.data(), fb.size(), ib), DecodeError::None);
    // The sizes are checked before memcmp so that it never reads past the smaller buffer.
    ASSERT_EQ(ia.stride * ia.height, ib.stride * ib.height);
    EXPECT_EQ(std::memcmp(ia.pixels.get(), ib.pixels.get(), ia.stride * ia.height), 0) << b;
  }
}

TEST(PictureBmp, CompressedAndSixteenBitFilesAreRejected) {
  for (const char* name : {"bmp/rle8.bmp", "bmp/v5-bitfields16.bmp", "bmp/v5-bitfields32.bmp"}) {
    const Bytes file = read_file(name);
    Image img;
    // Both a refusal and an empty image are required, so nothing is left half decoded.
    EXPECT_EQ(decode_bmp(file.data(), file.size(), img), DecodeError::Unsupported) << name;
    EXPECT_TRUE(img.empty());
  }
}

// A small 8-bit bitmap, 3 x 2, with every field settable.


struct BmpFields {
  uint32_t header_size = 40;
  int32_t width = 3, height = 2;
  uint16_t bpp = 8;
  uint32_t compression = 0;
  // The count the header declares, which can differ from the entries actually written.
  uint32_t colours_used = 4;
  uint32_t table_entries = 4;  // entries actually written
  int32_t offset_shift = 0;    // added to the pixel offset
  size_t drop = 0;             // bytes cut from the end
};

// With the defaults: the table is at 54, pixels at 70, and the stride is 4, so the file is 78
// bytes.
Bytes make_bmp(const BmpFields& s) {
  const size_t table_at = 14 + s.header_size;
  // A positive shift inserts a gap before the pixels. A negative one only lowers the offset
  // written to the header, pointing it into the table without shrinking the file.
  const size_t offset = table_at + s.table_entries * 4 + std::max(0, s.offset_shift);
  // Rows are padded to whole 32-bit words: 3 pixels at 8 bits take 24 bits, stored in 4 bytes.
  const size_t stride = (size_t(std::abs(s.width)) * s.bpp + 31) / 32 * 4;
  Bytes b(offset + stride * size_t(std::abs(s.height)), 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 10, uint32_t(int64_t(offset) + std::min(0, s.offset_shift)));
  put32(b, 14, s.header_size);
  put32(b, 18, uint32_t(s.width));
  put32(b, 22, uint32_t(s.height));
  put16(b, 26, 1);
  put16(b, 28, s.bpp);
  put32(b, 30, s.compression);
  put32(b, 46, s.colours_used);
  // Entry i holds 0x112233 times (i + 1), so entry 3 is 0x4488CC. The test below reads each back
  // as r << 16 | g << 8 | b.
  for (uint32_t i = 0; i < s.table_entries; ++i) put32(b, table_at + 4 * i, 0x112233u * (i + 1));
  // Bottom row 0 1 2, top row 3 200 0: 200 lies beyond the table.
  if (s.bpp == 8 && b.size() >= offset + stride + 3) {
    b[offset] = 0, b[offset + 1] = 1, b[offset + 2] = 2;
    b[offset + stride] = 3, b[offset + stride + 1] = 200, b[offset + stride + 2] = 0;
  }
  // The last bytes belong to the stored second row, the top one. Dropping 1 removes only its
  // padding byte, and dropping 2 removes a pixel.
  b.resize(b.size() - s.drop);
  return b;
}

TEST(PictureBmp, HeaderRules) {
  struct Case {
    const char* what;
    BmpFields fields;
    DecodeError expected;
  };
  // For "colours used 0": 256 entries take 1024 bytes and end at 1078, past the pixel offset of 70
  // + 1000 = 1070, so the offset lands inside the table.
  const Case cases[] = {
      {"plain", {}, DecodeError::None},
      {"V5 header: table after 124 bytes", {124}, DecodeError::None},
      {"core header of 12 bytes", {12}, DecodeError::Truncated},  // under 54 bytes
      {"header of 39 bytes", {39}, DecodeError::Unsupported},
      {"RLE8", with<BmpFields>([](auto& f) { f.compression = 1; }), DecodeError::Unsupported},
      {"bit fields", with<BmpFields>([](auto& f) { f.bpp = 32; f.compression = 3; }), DecodeError::Unsupported},
      {"16 bits", with<BmpFields>([](auto& f) { f.bpp = 16; f.colours_used = 0; f.table_entries = 0; }), DecodeError::Unsupported},
      {"2 bits", with<BmpFields>([](auto& f) { f.bpp = 2; }), DecodeError::Unsupported},
      {"offset inside the table", with<BmpFields>([](auto& f) { f.offset_shift = -1; }), DecodeError::Corrupt},
      {"gap after the table", with<BmpFields>([](auto& f) { f.offset_shift = 8; }), DecodeError::None},
      {"colours used 0 means 256 entries", with<BmpFields>([](auto& f) { f.colours_used = 0; f.offset_shift = 1000; }),
       DecodeError::Corrupt},
      {"colours used beyond the file", with<BmpFields>([](auto& f) { f.colours_used = 0xFFFFFFFF; }), DecodeError::Truncated},
      {"last row without its padding", with<BmpFields>([](auto& f) { f.drop = 1; }), DecodeError::None},
      {"last row short", with<BmpFields>([](auto& f) { f.drop = 2; }), DecodeError::Truncated},
      {"negative width is its magnitude", with<BmpFields>([](auto& f) { f.width = -3; }), DecodeError::None},
      {"top-down", with<BmpFields>([](auto& f) { f.height = -2; }), DecodeError::None},
      {"no rows", with<BmpFields>([](auto& f) { f.height = 0; }), DecodeError::Corrupt},
      {"wider than the limit", with<BmpFields>([](auto& f) { f.width = 70000; f.height = 1; }), DecodeError::TooLarge},
      {"more pixels than the limit", with<BmpFields>([](auto& f) { f.width = 65535; f.height = -65535; }), DecodeError::TooLarge},
  };
  for (const Case& c : cases) {
    // The huge cases would need huge files: a 1 x 1 file with their sizes written in.
    const bool huge = std::abs(int64_t{c.fields.width} * c.fields.height) > 100000;
    // The 3 x 2 file keeps only 8 pixel bytes, so expecting TooLarge means the size limit is
    // judged before the data's length.
    Bytes file = make_bmp(huge ? BmpFields{} : c.fields);
    if (huge) {
      put32(file, 18, uint32_t(c.fields.width));
      put32(file, 22, uint32_t(c.fields.height));
    }
    Image img;
    EXPECT_EQ(decode_bmp(file.data(), file.size(), img), c.expected) << c.what;
    // A failure must leave the image empty, and a success must not.
    EXPECT_EQ(img.empty(), c.expected != DecodeError::None) << c.what;
  }
}

// The top row is the stored 3, 200, 0 and the bottom row is 0, 1, 2. Index 2 gives 0x112233 x 3 at
// (2, 1).
TEST(PictureBmp, PixelsLookUpTheTableAndIndicesBeyondItAreBlack) {
  const Bytes file = make_bmp({});
  Image img;
  ASSERT_EQ(decode_bmp(file.data(), file.size(), img), DecodeError::None);
  auto rgb = [&](int x, int y) {
    const Rgba p = pixel_at(img, x, y);
    return uint32_t(p.b | p.g << 8 | p.r << 16);
  };
  EXPECT_EQ(rgb(0, 0), 0x112233u * 4);  // top row is the file's second row
  EXPECT_EQ(rgb(1, 0), 0u);             // index 200 of a 4-entry table
  EXPECT_EQ(rgb(2, 0), 0x112233u);
  EXPECT_EQ(rgb(0, 1), 0x112233u);
  EXPECT_EQ(rgb(2, 1), 0x112233u * 3);

  BmpFields top_down;
  top_down.height = -2;
  const Bytes td = make_bmp(top_down);
  ASSERT_EQ(decode_bmp(td.data(), td.size(), img), DecodeError::None);
  // With a negative height the first stored row, 0 1 2, is the top, so (0, 0) is entry 0.
  EXPECT_EQ(rgb(0, 0), 0x112233u);
}

}  // namespace
}  // namespace kestrune
