// Display-mode rectangles and the compositing of partly transparent PNG pixels.
#include <gtest/gtest.h>

#include <cstring>

#include "ui/picture/core/display_mode.h"
#include "ui/picture/core/image_limits.h"
#include "ui/picture/core/png_composite.h"

namespace kestrune {
namespace {

TEST(PictureDisplayMode, Rectangles) {
  struct Case {
    int mode;
    int32_t box_w, box_h, pic_w, pic_h;
    DestRect expected;
  };
  const Case cases[] = {
      {0, 100, 100, 200, 100, {0, 0, 200, 100}},  // natural size, clipped by the box
      {0, 100, 100, 50, 40, {0, 0, 50, 40}},
      {1, 54, 56, 417, 221, {0, 0, 54, 56}},     // stretched to the box
      {1, 100, 100, 3, 7, {0, 0, 100, 100}},
      {2, 100, 100, 200, 100, {0, 25, 100, 50}},  // shrunk, centred
      {2, 100, 100, 50, 40, {25, 30, 50, 40}},    // never enlarged
      {2, 100, 100, 100, 100, {0, 0, 100, 100}},
      {2, 101, 100, 50, 41, {25, 29, 50, 41}},    // halves round down
      {2, 100, 100, 100, 300, {33, 0, 33, 100}},  // w' = 100 * (1/3) truncated
      {2, 100, 50, 60, 300, {45, 0, 10, 50}},     // both sides too large: the tighter wins
      {2, 10, 10, 1000, 1, {0, 4, 10, 0}},        // a height truncated to nothing
      {2, 0, 0, 5, 5, {0, 0, 0, 0}},
      {3, 100, 100, 200, 100, {0, 25, 100, 50}},  // modes above 2 act as 2
      {-1, 100, 100, 200, 100, {0, 0, 200, 100}},
      {2, 100, 100, 0, 10, {0, 0, 0, 0}},         // no picture to place
      // Exact ratios: a rounded 54 / 6000 gave 53.99... (53) on x86-64, 54 with x87.
      {2, 54, 56, 6000, 4000, {0, 10, 54, 36}},
      {2, 54, 56, 73, 60, {0, 6, 54, 44}},
      {2, 56, 54, 4000, 6000, {10, 0, 36, 54}},
      {2, 3, 3, 2147483647, 2147483646, {0, 0, 3, 2}},  // products beyond 32 bits
  };
  for (const Case& c : cases) {
    const DestRect r = destination_rect(c.mode, c.box_w, c.box_h, c.pic_w, c.pic_h);
    EXPECT_EQ(r.x, c.expected.x) << c.mode << " " << c.pic_w << "x" << c.pic_h;
    EXPECT_EQ(r.y, c.expected.y) << c.mode << " " << c.pic_w << "x" << c.pic_h;
    EXPECT_EQ(r.width, c.expected.width) << c.mode << " " << c.pic_w << "x" << c.pic_h;
    EXPECT_EQ(r.height, c.expected.height) << c.mode << " " << c.pic_w << "x" << c.pic_h;
  }
}

Image one_row(std::initializer_list<uint32_t> bgra_pixels) {
  Image img;
  EXPECT_EQ(allocate_image(img, PixelFormat::Bgra32, int64_t(bgra_pixels.size()), 1),
            DecodeError::None);
  std::memcpy(img.pixels.get(), bgra_pixels.begin(), bgra_pixels.size() * 4);
  return img;
}

uint32_t pixel(const Image& img, int x) {
  uint32_t v;
  std::memcpy(&v, img.row(0) + 4 * x, 4);
  return v;
}

TEST(PicturePngComposite, AlphaZeroGivesTheBackgroundExactly) {
  Image img;
  ASSERT_EQ(allocate_image(img, PixelFormat::Bgra32, 256, 1), DecodeError::None);
  for (int c = 0; c < 256; ++c) {  // every colour value, alpha 0
    uint8_t* p = img.row(0) + 4 * c;
    p[0] = p[1] = p[2] = uint8_t(255 - c);
  }
  for (uint32_t b = 0; b < 256; ++b) {
    Image out;
    ASSERT_TRUE(composite_on_background(img, b << 16 | (255 - b) << 8 | b / 2, out));
    for (int x = 0; x < 256; ++x)
      ASSERT_EQ(pixel(out, x), b | (255 - b) << 8 | (b / 2) << 16) << "b=" << b << " x=" << x;
  }
}

// Expected values from the formula evaluated in single precision step by step; several
// differ from exact arithmetic (49 of 255 over white gives 254, not 255).
TEST(PicturePngComposite, SinglePrecisionFormula) {
  struct Case {
    uint8_t alpha, colour, back, expected;
  };
  const Case cases[] = {
      {128, 255, 0, 128}, {51, 255, 0, 51},   {1, 255, 0, 1},     {128, 200, 100, 150},
      {200, 10, 240, 59}, {49, 255, 255, 254}, {51, 0, 255, 203}, {126, 0, 255, 128},
      {253, 0, 255, 1},   {254, 0, 255, 0},   {51, 2, 17, 13},    {125, 51, 255, 154},
  };
  for (const Case& c : cases) {
    // The colour in blue only, so green and red check the background passes through.
    Image img = one_row({uint32_t(c.alpha) << 24 | c.colour | 0x00FFFF00u});
    composite_on_background_in_place(img, uint32_t(c.back) << 16);
    const uint32_t got = pixel(img, 0);
    EXPECT_EQ(got & 0xFF, c.expected) << int(c.alpha) << " " << int(c.colour) << " " << int(c.back);
    EXPECT_EQ(got >> 24, c.alpha);
  }
}

TEST(PicturePngComposite, OpaquePixelsAreLeftAlone) {
  Image img = one_row({0xFF123456, 0x00123456, 0xFE000000});
  Image out;
  ASSERT_TRUE(composite_on_background(img, 0x00FFFFFF, out));
  EXPECT_EQ(pixel(out, 0), 0xFF123456u);
  EXPECT_EQ(pixel(out, 1), 0x00FFFFFFu);
  EXPECT_EQ(pixel(out, 2), 0xFE000000u | 0x000000u);  // 254/255 of black over white
  EXPECT_EQ(pixel(img, 1), 0x00123456u);               // the source is not touched
  EXPECT_FALSE(composite_on_background(Image(), 0, out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace kestrune
