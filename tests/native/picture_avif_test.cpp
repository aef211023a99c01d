// AVIF through libheif and dav1d: against libheif's own decode (heif-convert) of real
// files from Debian's packages and made ones of 10 and 12 bits; turned and mirrored
// pictures; cut and oversized files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ui/picture/core/avif_coded_size.h"
#include "ui/picture/core/avif_decoder.h"
#include "ui/picture/core/picture_decoder.h"

#include "tests/native/picture_reference.h"

namespace kestrune {
namespace {

using namespace test;

TEST(PictureAvif, MatchesLibheifsOwnDecode) {
  struct Case {
    const char* name;
    bool alpha;
    bool deep;  // more than 8 bits: the reference is a 16-bit PNG
  };
  const Case cases[] = {
      {"bw", false, false},           {"bwa", true, false},           {"rgb", false, false},
      {"rgba", true, false},          {"unrotated", false, false},    {"photo-10bit-422", false, true},
      {"photo-12bit-420", false, true}, {"alpha-12bit-444", true, true},
  };
  for (const Case& c : cases) {
    const std::string base = std::string("avif/") + c.name;
    const Bytes file = read_file(base + ".avif");
    DecodedPicture picture;
    ASSERT_EQ(decode_picture(file.data(), file.size(), true, picture), DecodeError::None) << c.name;
    EXPECT_EQ(picture.kind, PictureKind::Avif);
    EXPECT_EQ(picture.image.format, c.alpha ? PixelFormat::Bgra32 : PixelFormat::Bgr24) << c.name;
    const Bytes png = read_file(base + ".png");
    // libheif takes deep samples to 8 bits by its own rounding; the reference keeps 16.
    if (c.deep)
      EXPECT_LE(max_difference(picture.image, stb_reference_16(png), Channels::ColourAndAlpha), 1) << c.name;
    else
      EXPECT_EQ(max_difference(picture.image, stb_reference(png), Channels::ColourAndAlpha), 0) << c.name;
  }
}

// Turned (irot) and mirrored (imir) copies of one picture come out as libheif shows them,
// which is the upright picture: the layout size is the turned one.
TEST(PictureAvif, RotationAndMirrorAreApplied) {
  const Reference upright = stb_reference(read_file("avif/unrotated.png"));
  for (const char* name : {"rotated090", "rotated180_left-to-right", "rotated270_top-to-bottom"}) {
    const Bytes file = read_file(std::string("avif/") + name + ".avif");
    DecodedPicture picture;
    ASSERT_EQ(decode_picture(file.data(), file.size(), true, picture), DecodeError::None) << name;
    EXPECT_EQ(picture.width, upright.width) << name;
    EXPECT_EQ(picture.height, upright.height) << name;
    EXPECT_EQ(max_difference(picture.image, stb_reference(read_file(std::string("avif/") + name + ".png")),
                             Channels::Colour),
              0)
        << name;
    // Each file was coded on its own, so only near the upright picture (a sideways or
    // mirrored one differs by more than 100 levels somewhere).
    EXPECT_LE(max_difference(picture.image, upright, Channels::Colour), 40) << name;
  }
}

TEST(PictureAvif, CutAndOversizedFilesAreRefused) {
  for (const char* name : {"avif/cut-example.avif"}) {
    const Bytes file = read_file(name);
    DecodedPicture out;
    EXPECT_EQ(decode_picture(file.data(), file.size(), true, out), DecodeError::Truncated) << name;
    EXPECT_TRUE(out.image.empty());
  }
  // Cuts of a small file all fail, with nothing left behind.
  const Bytes whole = read_file("avif/rgba.avif");
  for (size_t size = 0; size < whole.size(); size += 7) {
    Image image;
    EXPECT_NE(decode_avif(whole.data(), size, image), DecodeError::None) << size;
    EXPECT_TRUE(image.empty());
  }
  // A picture that says it is 70000 x 70000: refused before dav1d sees a byte.
  Bytes big = whole;
  const auto at = std::search(big.begin(), big.end(), "ispe", "ispe" + 4) - big.begin();
  ASSERT_LT(size_t(at) + 16, big.size());
  for (size_t side = 0; side < 2; ++side) {
    const size_t field = size_t(at) + 8 + side * 4;
    big[field] = 0x00;
    big[field + 1] = 0x01;
    big[field + 2] = 0x11;
    big[field + 3] = 0x70;
  }
  Image image;
  EXPECT_EQ(decode_avif(big.data(), big.size(), image), DecodeError::TooLarge);
}

// Files that declare 32 x 32 (ispe) and code larger frames (make-coded-size-avif.py): the
// coded size is what is judged, before dav1d allocates a frame of it.
TEST(PictureAvif, TheCodedSizeIsJudgedNotTheDeclaredOne) {
  struct Case {
    const char* name;
    int64_t width, height;
    bool too_large;
  };
  const Case cases[] = {
      {"avif/rgb.avif", 32, 32, false},
      {"avif/codes-2048x1536.avif", 2048, 1536, false},
      {"avif/codes-16384x16384.avif", 16384, 16384, true},
  };
  for (const Case& c : cases) {
    const Bytes file = read_file(c.name);
    AvifDecodeCost coded;
    ASSERT_EQ(judge_avif_decode(file.data(), file.size(), coded), DecodeError::None) << c.name;
    EXPECT_EQ(coded.pictures, 1) << c.name;
    EXPECT_EQ(coded.max_width, c.width) << c.name;
    EXPECT_EQ(coded.max_height, c.height) << c.name;
    Image image;
    const DecodeError e = decode_avif(file.data(), file.size(), image);
    if (c.too_large)
      EXPECT_EQ(e, DecodeError::TooLarge) << c.name;
    else
      EXPECT_NE(e, DecodeError::TooLarge) << c.name;
  }
  // Every cut of the sequence header's file is judged without reading past its end.
  const Bytes whole = read_file("avif/codes-16384x16384.avif");
  for (size_t size = 0; size < whole.size(); ++size) {
    AvifDecodeCost coded;
    judge_avif_decode(whole.data(), size, coded);
    EXPECT_LE(coded.max_width, 16384);
  }
}

}  // namespace
}  // namespace kestrune
