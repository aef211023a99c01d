// A still made ready on the import's thread is what the box's paint would have drawn from
// the picture itself: put on the background, then shrunk by area to the size drawn.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "ui/picture/core/area_resample.h"
#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/display_mode.h"
#include "ui/picture/core/image_limits.h"
#include "ui/picture/core/png_composite.h"
#include "ui/picture/core/still_preparation.h"

namespace kestrune {
namespace {

// A picture of `width` x `height` whose pixels (and, with alpha, their alpha) all differ.
DecodedPicture picture(PixelFormat format, int32_t width, int32_t height) {
  // Bgra32 pictures are marked PNG and Bgr24 ones BMP. The uint8_t cast keeps the pattern's low
  // byte, and with four channels c = 3 fills alpha as well.
  DecodedPicture p;
  p.kind = format == PixelFormat::Bgra32 ? PictureKind::Png : PictureKind::Bmp;
  p.width = width;
  p.height = height;
  EXPECT_EQ(allocate_image(p.image, format, width, height), DecodeError::None);
  const int channels = format == PixelFormat::Bgra32 ? 4 : 3;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) p.image.row(y)[x * channels + c] = uint8_t(x * 7 + y * 13 + c * 71);
  return p;
}

// What the paint draws from the picture itself (pic_box_paint.cpp, picture_drawing.cpp),
// as 0x00RRGGBB pixels.
// Only what lies inside the box: the paint's device context cuts the rest.
std::vector<uint32_t> painted(const DecodedPicture& p, const DrawTarget& target) {
  // Follows the paint's order: place by mode, compose alpha pictures on the background, then
  // shrink by area only where the source exceeds the destination. Each side is capped at its own
  // size, so neither side grows.
  const DestRect dest = destination_rect(target.mode, target.box_width, target.box_height, p.width, p.height);
  Image composed;
  const Image* source = &p.image;
  if (p.image.format == PixelFormat::Bgra32) {
    EXPECT_TRUE(composite_on_background(p.image, target.background, composed));
    source = &composed;
  }
  Image shrunk;
  if (source->width > dest.width || source->height > dest.height) {
    EXPECT_TRUE(resample_area(*source, std::min(source->width, dest.width), std::min(source->height, dest.height), shrunk));
    source = &shrunk;
  }
  std::vector<uint32_t> out;
  const int channels = source->format == PixelFormat::Bgra32 ? 4 : 3;
  // Pixels stop where the destination passes the box's right or bottom edge. Example: a 300 x 140
  // picture at natural size in a 100 x 100 box gives 100 x 100 pixels, the ready size that case
  // expects.
  for (int32_t y = 0; y < source->height && dest.y + y < target.box_height; ++y)
    for (int32_t x = 0; x < source->width && dest.x + x < target.box_width; ++x) {
      const uint8_t* px = source->row(y) + x * channels;
      // Samples are stored blue, green, red, so bytes 2, 1, 0 make 0x00RRGGBB; any fourth byte is
      // ignored.
      out.push_back(uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0]);
    }
  return out;
}

// Unlike painted, this takes every pixel with no clipping, so a ready still larger than what shows
// also fails the comparison.
std::vector<uint32_t> pixels_of(const Image& image) {
  std::vector<uint32_t> out;
  const int channels = image.format == PixelFormat::Bgra32 ? 4 : 3;
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) {
      const uint8_t* px = image.row(y) + x * channels;
      out.push_back(uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0]);
    }
  return out;
}

TEST(StillPreparation, TheReadyStillIsWhatThePaintWouldDraw) {
  const uint32_t grey = 0x00C0C0C0, teal = 0x00808000;
  struct Case {
    const char* what;
    PixelFormat format;
    int32_t width, height;
    DrawTarget target;
    int32_t ready_width, ready_height;
  };
  // The fitted case keeps 3:1, so width 60 gives height 20. A case whose last value is left out
  // has a default background, which an opaque picture does not need.
  const Case cases[] = {
      {"alpha, shrunk into the stretched avatar", PixelFormat::Bgra32, 400, 300, {1, 54, 56, grey}, 54, 56},
      {"alpha, at its size in a larger box", PixelFormat::Bgra32, 40, 30, {0, 100, 100, teal}, 40, 30},
      {"alpha, natural size cut by the box", PixelFormat::Bgra32, 300, 140, {0, 100, 100, grey}, 100, 100},
      {"alpha, fitted with its aspect", PixelFormat::Bgra32, 300, 100, {2, 60, 60, teal}, 60, 20},
      {"opaque, shrunk", PixelFormat::Bgr24, 500, 200, {1, 54, 56, grey}, 54, 56},
      {"opaque, background not known", PixelFormat::Bgr24, 500, 200, {1, 54, 56}, 54, 56},
  };
  for (const Case& c : cases) {
    const DecodedPicture p = picture(c.format, c.width, c.height);
    ReadyStill ready;
    ASSERT_TRUE(prepare_still(p, c.target, ready)) << c.what;
    EXPECT_EQ(ready.image.width, c.ready_width) << c.what;
    EXPECT_EQ(ready.image.height, c.ready_height) << c.what;
    // EXPECT_TRUE keeps a mismatch from printing both pixel vectors whole.
    EXPECT_TRUE(pixels_of(ready.image) == painted(p, c.target)) << c.what;
  }
  // Alpha 0 gives the background exactly.
  DecodedPicture clear = picture(PixelFormat::Bgra32, 4, 4);
  // Alpha is byte 3 of each four-byte pixel; with all of it 0, no picture colour may show.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) clear.image.row(y)[x * 4 + 3] = 0;
  ReadyStill ready;
  ASSERT_TRUE(prepare_still(clear, {0, 10, 10, teal}, ready));
  // pixels_of puts red high while the reference keeps blue high, so 0x00808000 reads back as
  // 0x008080.
  for (uint32_t px : pixels_of(ready.image)) EXPECT_EQ(px, 0x008080u);  // the colour reference 0x00808000
}

TEST(StillPreparation, NothingIsMadeReadyWhereThePaintHasNothingToDo) {
  struct Case {
    const char* what;
    DecodedPicture picture;
    DrawTarget target;
  };
  DecodedPicture animated = picture(PixelFormat::Bgra32, 100, 100);
  animated.animated = true;
  // An opaque 50 x 50 picture inside a 54 x 56 box needs neither composing nor shrinking, and a 0
  // x 0 box counts as not known.
  Case cases[] = {
      {"opaque, no larger than drawn", picture(PixelFormat::Bgr24, 50, 50), {0, 54, 56, 0}},
      {"alpha, background not known", picture(PixelFormat::Bgra32, 100, 100), {1, 54, 56}},
      {"box not known", picture(PixelFormat::Bgra32, 100, 100), {1, 0, 0, 0}},
      {"an animation (its player draws it)", std::move(animated), {1, 54, 56, 0}},
      {"no picture", DecodedPicture{}, {1, 54, 56, 0}},
  };
  for (Case& c : cases) {
    ReadyStill ready;
    EXPECT_FALSE(prepare_still(c.picture, c.target, ready)) << c.what;
    // A false result must also leave ready.image empty, so no partial still survives.
    EXPECT_TRUE(ready.image.empty()) << c.what;
  }
}

TEST(StillPreparation, ACalledOffImportStopsMakingItReady) {
  const DecodedPicture p = picture(PixelFormat::Bgra32, 400, 300);
  // The flag is already set when the scope is made. Work on a picture that would otherwise be
  // shrunk must therefore stop, fail and leave nothing.
  std::atomic<bool> called_off{true};
  CancelScope scope(called_off);
  ReadyStill ready;
  EXPECT_FALSE(prepare_still(p, {1, 54, 56, 0}, ready));
  EXPECT_TRUE(ready.image.empty());
}

TEST(StillPreparation, AStillServesOnlyTheBoxItWasMadeFor) {
  // Each false case moves one of the four values by one, so a still is reused only for the exact
  // mode, size and background it was made for.
  const DrawTarget made{1, 54, 56, 0x00C0C0C0};
  EXPECT_TRUE(still_ready_for(made, {1, 54, 56, 0x00C0C0C0}));
  EXPECT_FALSE(still_ready_for(made, {2, 54, 56, 0x00C0C0C0}));
  EXPECT_FALSE(still_ready_for(made, {1, 55, 56, 0x00C0C0C0}));
  EXPECT_FALSE(still_ready_for(made, {1, 54, 57, 0x00C0C0C0}));
  EXPECT_FALSE(still_ready_for(made, {1, 54, 56, 0x00C0C0C1}));
}

}  // namespace
}  // namespace kestrune
