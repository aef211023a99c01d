// Shrinking by area: each new pixel is the mean of what it covers.
#include <gtest/gtest.h>

#include "ui/picture/core/area_resample.h"
#include "ui/picture/core/image_limits.h"

namespace kestrune {
namespace {

// Every byte of pixel (x, y) is 10x + y, at most 53 here, and the grey palette maps index i to
// grey i, so all three formats show the same picture; at 32 bits the fourth byte gets the value
// too.
Image grey_ramp(int32_t w, int32_t h, PixelFormat format) {
  Image img;
  EXPECT_EQ(allocate_image(img, format, w, h), DecodeError::None);
  for (int i = 0; i < 256; ++i) img.palette[i] = uint32_t(i) * 0x010101u;
  const int bpp = bytes_per_pixel(format);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int c = 0; c < bpp; ++c) img.row(y)[x * bpp + c] = uint8_t(x * 10 + y);
  return img;
}

TEST(AreaResample, EachPixelIsTheMeanOfWhatItCovers) {
  for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Bgra32, PixelFormat::Indexed8}) {
    const Image in = grey_ramp(6, 4, format);  // value 10x + y
    Image out;
    // The block at (X, Y) holds 20X + 2Y + 5.5 on average, which rounds up to 20X + 2Y + 6; the
    // result is 24-bit whatever the input format.
    ASSERT_TRUE(resample_area(in, 3, 2, out));  // 2 x 2 blocks
    EXPECT_EQ(out.format, PixelFormat::Bgr24);
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 3; ++x)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(out.row(y)[3 * x + c], 20 * x + 6 + 2 * y) << x << "," << y;  // means end in .5: up
    // 6 across onto 4: the second new pixel covers half of source 1, all of 2 (10 and 20).
    ASSERT_TRUE(resample_area(in, 4, 4, out));
    // Each new pixel spans 1.5 source columns, weighted by the part covered, and the mean is
    // rounded to the nearest integer.
    EXPECT_EQ(out.row(0)[0], 3);   // (0 + 0.5 * 10) / 1.5 = 3.33
    EXPECT_EQ(out.row(0)[3], 17);  // (0.5 * 10 + 20) / 1.5 = 16.7
  }
}

TEST(AreaResample, FlatColourStaysExactAndLargerSizesAreRefused) {
  Image in;
  ASSERT_EQ(allocate_image(in, PixelFormat::Bgr24, 641, 427), DecodeError::None);
  for (int32_t y = 0; y < in.height; ++y)
    for (int32_t x = 0; x < in.width; ++x) {
      in.row(y)[3 * x] = 200, in.row(y)[3 * x + 1] = 7, in.row(y)[3 * x + 2] = 255;
    }
  Image out;
  // 641 onto 54 and 427 onto 56 do not divide evenly, yet a mean of equal values must come out
  // unchanged, with no rounding drift.
  ASSERT_TRUE(resample_area(in, 54, 56, out));
  for (int32_t y = 0; y < 56; ++y)
    for (int32_t x = 0; x < 54; ++x) {
      ASSERT_EQ(out.row(y)[3 * x], 200);
      ASSERT_EQ(out.row(y)[3 * x + 1], 7);
      ASSERT_EQ(out.row(y)[3 * x + 2], 255);
    }
  // A target wider than the source (642 over 641) is an enlargement and is refused, leaving the
  // output empty.
  EXPECT_FALSE(resample_area(in, 642, 10, out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(resample_area(Image(), 1, 1, out));
}

}  // namespace
}  // namespace kestrune
