// PCX: real files against ImageMagick's output, scan-line rules and the colour table.
#include <gtest/gtest.h>

#include "ui/picture/core/pcx_decoder.h"

#include "tests/native/picture_reference.h"

namespace kestrune {
namespace {

using namespace test;

// The 256-colour file must decode to Indexed8 and match the PNG that ImageMagick wrote from it in
// red, green and blue. Alpha is left out of the comparison.
TEST(PicturePcx, ColourPictureMatchesImageMagick) {
  const Bytes file = read_file("pcx/colour256.pcx");
  Image img;
  ASSERT_EQ(decode_pcx(file.data(), file.size(), img), DecodeError::None);
  EXPECT_EQ(img.format, PixelFormat::Indexed8);
  EXPECT_EQ(max_difference(img, stb_reference(read_file("pcx/colour256.png")), Channels::Colour), 0);
}

// The indices are checked one by one against the source PNG. Palette entry 0 is black and 1 is
// white, so a nonzero red in the source must be index 1 and anything else index 0.
TEST(PicturePcx, MonochromePictureMatchesItsSource) {
  const Bytes file = read_file("pcx/mono.pcx");
  Image img;
  ASSERT_EQ(decode_pcx(file.data(), file.size(), img), DecodeError::None);
  const Reference source = stb_reference(read_file("pcx/mono-source.png"));
  ASSERT_EQ(img.width, source.width);
  ASSERT_EQ(img.height, source.height);
  EXPECT_EQ(img.palette[0], 0x000000u);
  EXPECT_EQ(img.palette[1], 0xFFFFFFu);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      ASSERT_EQ(img.row(y)[x], source.at(x, y).r ? 1 : 0) << x << "," << y;
}

// PCX header fields; the coded data and tail follow them.
struct PcxHeader {
  // Default header: version 5, encoding 1, 8 bits per pixel in one plane, which the decoder
  // accepts as a 256-colour picture.
  uint8_t version = 5, encoding = 1, bpp = 8, planes = 1;
  // The window is inclusive, so 0..3 by 0..1 gives 4 x 2 pixels, the eight bytes of rows_1234.
  int16_t xmin = 0, ymin = 0, xmax = 3, ymax = 1;
  uint16_t bytes_per_line = 4;
};

// Fields the helper does not set stay zero. Byte 0 is the 0x0A that recognize_picture also expects
// of a PCX. The 16-bit fields are written little-endian through put16, and the data starts right
// after the 128-byte header.
Bytes make_pcx(const PcxHeader& s, const Bytes& data) {
  Bytes b(128 + data.size(), 0);
  b[0] = 0x0A;
  b[1] = s.version;
  b[2] = s.encoding;
  b[3] = s.bpp;
  put16(b, 4, uint16_t(s.xmin));
  put16(b, 6, uint16_t(s.ymin));
  put16(b, 8, uint16_t(s.xmax));
  put16(b, 10, uint16_t(s.ymax));
  b[65] = s.planes;
  put16(b, 66, s.bytes_per_line);
  std::copy(data.begin(), data.end(), b.begin() + 128);
  return b;
}

// 769 bytes: the marker, then 256 triples where entry i is (i, 1, 2). So palette[7] reads back as
// 0x070102 when packed as 0xRRGGBB.
Bytes palette_block(uint8_t marker = 0x0C) {
  Bytes p(769);
  p[0] = marker;
  for (int i = 0; i < 256; ++i) p[1 + 3 * i] = uint8_t(i), p[2 + 3 * i] = 1, p[3 + 3 * i] = 2;
  return p;
}

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(PicturePcx, ScanLineRules) {
  struct Case {
    const char* what;
    PcxHeader fields;
    Bytes data;
    DecodeError expected;
    Bytes rows;  // indices expected, row after row
  };
  const Bytes rows_1234 = {1, 2, 3, 4, 5, 6, 7, 8};
  const Bytes with_table = concat(rows_1234, palette_block());
  const PcxHeader plain;
  // In "runs", 0xC4 9 gives four 9s, since a byte with both top bits set repeats the next byte by
  // its low six bits. A lone 0xC0 counts as data, while 0xC1 0xC0 is one 0xC0. In "a run stops",
  // 0xC5 3 fills only the two places left in the line, so the rest of that run is lost. In
  // "monochrome", width 10 takes bits most significant first: 0xA5 then 0xC0 give 1010010111, and
  // 0xC2 0x40 repeats 0x40 to give 0100000001.
  const Case cases[] = {
      {"literal bytes", plain, with_table, DecodeError::None, rows_1234},
      {"runs", plain, concat({0xC4, 9, 0xC2, 7, 0xC2, 6}, palette_block()), DecodeError::None,
       {9, 9, 9, 9, 7, 7, 6, 6}},
      {"0xC0 is a data byte", plain, concat({0xC0, 0xC1, 0xC0, 1, 2, 0xC4, 0}, palette_block()),
       DecodeError::None, {0xC0, 0xC0, 1, 2, 0, 0, 0, 0}},
      {"a run stops at the end of its line", plain,
       concat({1, 2, 0xC5, 3, 0xC4, 4}, palette_block()), DecodeError::None,
       {1, 2, 3, 3, 4, 4, 4, 4}},
      {"padding bytes of a line are dropped", with<PcxHeader>([](auto& f) { f.xmax = 2; f.bytes_per_line = 4; }),
       concat({1, 2, 3, 9, 4, 5, 6, 9}, palette_block()), DecodeError::None, {1, 2, 3, 4, 5, 6}},
      {"data ends in the last line", plain, {1, 2, 3, 4, 5, 6, 0xC2}, DecodeError::Truncated, {}},
      {"line shorter than the width", with<PcxHeader>([](auto& f) { f.bytes_per_line = 3; }), with_table, DecodeError::Corrupt, {}},
      {"xmax below xmin", with<PcxHeader>([](auto& f) { f.xmin = 4; }), with_table, DecodeError::Corrupt, {}},
      {"ymax below ymin", with<PcxHeader>([](auto& f) { f.ymin = 2; }), with_table, DecodeError::Corrupt, {}},
      {"negative window", with<PcxHeader>([](auto& f) { f.xmin = -2; f.ymin = -1; f.xmax = 1; f.ymax = 0; }), with_table,
       DecodeError::None, rows_1234},
      {"encoding 0", with<PcxHeader>([](auto& f) { f.encoding = 0; }), with_table, DecodeError::Unsupported, {}},
      {"version 6", with<PcxHeader>([](auto& f) { f.version = 6; }), with_table, DecodeError::Unsupported, {}},
      {"3 planes", with<PcxHeader>([](auto& f) { f.planes = 3; }), with_table, DecodeError::Unsupported, {}},
      {"4 bits", with<PcxHeader>([](auto& f) { f.bpp = 4; }), with_table, DecodeError::Unsupported, {}},
      {"monochrome", with<PcxHeader>([](auto& f) { f.version = 3; f.bpp = 1; f.xmax = 9; f.bytes_per_line = 2; }),
       {0xA5, 0xC0, 0xC2, 0x40}, DecodeError::None,
       {1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  // Each case becomes a file. A failure must leave the image empty; a success is flattened to
  // width bytes per row so any stride padding is skipped.
  for (const Case& c : cases) {
    const Bytes file = make_pcx(c.fields, c.data);
    Image img;
    ASSERT_EQ(decode_pcx(file.data(), file.size(), img), c.expected) << c.what;
    if (c.expected != DecodeError::None) {
      EXPECT_TRUE(img.empty()) << c.what;
      continue;
    }
    Bytes got;
    for (int y = 0; y < img.height; ++y) got.insert(got.end(), img.row(y), img.row(y) + img.width);
    EXPECT_EQ(got, c.rows) << c.what;
  }
}

// Without a table marked 0x0C, the palette is a grey ramp where entry i is (i, i, i).
TEST(PicturePcx, WhereTheColourTableComesFrom) {
  const Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8};
  Image img;
  // Right after the image data.
  Bytes file = make_pcx({}, concat(rows, palette_block()));
  ASSERT_EQ(decode_pcx(file.data(), file.size(), img), DecodeError::None);
  EXPECT_EQ(img.palette[7], 0x070102u);
  // Not right after the data, but at the end of the file.
  file = make_pcx({}, concat(concat(rows, {0, 0, 0}), palette_block()));
  ASSERT_EQ(decode_pcx(file.data(), file.size(), img), DecodeError::None);
  EXPECT_EQ(img.palette[7], 0x070102u);
  // Nowhere: a grey ramp.
  file = make_pcx({}, concat(rows, palette_block(0x0B)));
  ASSERT_EQ(decode_pcx(file.data(), file.size(), img), DecodeError::None);
  // Marker 0x0B is not taken as a table, so entry 7 is grey 0x070707.
  EXPECT_EQ(img.palette[7], 0x070707u);
  file = make_pcx({}, rows);
  ASSERT_EQ(decode_pcx(file.data(), file.size(), img), DecodeError::None);
  // With no tail at all, entry 200 (0xC8) is 0xC8C8C8.
  EXPECT_EQ(img.palette[200], 0xC8C8C8u);
  // 128 bytes, a header alone, is not enough.
  file = make_pcx({}, {});
  EXPECT_EQ(decode_pcx(file.data(), file.size(), img), DecodeError::Truncated);
}

TEST(PicturePcx, ThreePlanesAreRejected) {
  const Bytes file = read_file("pcx/planes3.pcx");
  Image img;
  EXPECT_EQ(decode_pcx(file.data(), file.size(), img), DecodeError::Unsupported);
}

}  // namespace
}  // namespace kestrune
