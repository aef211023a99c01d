// The Exif orientation of JPEGs: a real file with an orientation segment put in front, in
// both byte orders, against the same file decoded plainly and turned by where each stored
// pixel must land; damaged tags mean "as stored"; the reduced decode turns alike.
#include <gtest/gtest.h>

#include <cstring>

#include "ui/picture/core/display_mode.h"
#include "ui/picture/core/jpeg_decoder.h"
#include "ui/picture/core/picture_decoder.h"
#include "ui/picture/core/orientation.h"

#include "tests/native/picture_reference.h"

namespace kestrune {
namespace {

using namespace test;

// An APP1 segment "Exif\0\0" + TIFF header + IFD0 with the entries given (tag, type,
// count, short value), in big- or little-endian order.
struct Entry {
  uint16_t tag, type;
  uint32_t count;
  uint16_t value;
};
Bytes exif_segment(bool big, const std::vector<Entry>& entries) {
  Bytes tiff;
  auto p16 = [&](uint16_t v) {
    if (big) tiff.insert(tiff.end(), {uint8_t(v >> 8), uint8_t(v)});
    else tiff.insert(tiff.end(), {uint8_t(v), uint8_t(v >> 8)});
  };
  auto p32 = [&](uint32_t v) {
    if (big) p16(uint16_t(v >> 16)), p16(uint16_t(v));
    else p16(uint16_t(v)), p16(uint16_t(v >> 16));
  };
  tiff.insert(tiff.end(), big ? std::initializer_list<uint8_t>{'M', 'M'} : std::initializer_list<uint8_t>{'I', 'I'});
  p16(42);
  p32(8);
  p16(uint16_t(entries.size()));
  for (const Entry& e : entries) {
    p16(e.tag), p16(e.type), p32(e.count), p16(e.value), p16(0);
  }
  p32(0);
  Bytes segment;
  segment.reserve(10 + tiff.size());
  for (int b : {0xFF, 0xE1, 0, 0, 0x45, 0x78, 0x69, 0x66, 0, 0}) segment.push_back(uint8_t(b));  // "Exif\0\0"
  for (uint8_t b : tiff) segment.push_back(b);
  const size_t length = segment.size() - 2;
  segment[2] = uint8_t(length >> 8), segment[3] = uint8_t(length);
  return segment;
}

// The file with `segment` right after its start-of-image marker.
Bytes with_segment(const Bytes& jpeg, const Bytes& segment) {
  Bytes out;
  out.reserve(jpeg.size() + segment.size());
  out.push_back(jpeg[0]);
  out.push_back(jpeg[1]);
  for (uint8_t b : segment) out.push_back(b);
  for (size_t i = 2; i < jpeg.size(); ++i) out.push_back(jpeg[i]);
  return out;
}

// Where the stored pixel (x, y) of a w x h picture shows, for each orientation.
std::pair<int, int> shown_at(int orientation, int x, int y, int w, int h) {
  switch (orientation) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {h - 1 - y, x};
    case 7: return {h - 1 - y, w - 1 - x};
    case 8: return {y, w - 1 - x};
    default: return {x, y};
  }
}

void expect_turned(const Image& stored, const Image& shown, int orientation) {
  const bool swap = orientation >= 5;
  ASSERT_EQ(shown.width, swap ? stored.height : stored.width) << orientation;
  ASSERT_EQ(shown.height, swap ? stored.width : stored.height) << orientation;
  int wrong = 0;
  for (int y = 0; y < stored.height; ++y)
    for (int x = 0; x < stored.width; ++x) {
      const auto [sx, sy] = shown_at(orientation, x, y, stored.width, stored.height);
      wrong += std::memcmp(stored.row(y) + 3 * x, shown.row(sy) + 3 * sx, 3) != 0;
    }
  EXPECT_EQ(wrong, 0) << "orientation " << orientation;
}

TEST(PictureOrientation, JpegsAreShownAsTheirExifOrientationSays) {
  const Bytes jpeg = read_file("jpeg/testorig.jpg");  // 227 x 149: every turn shows
  Image stored;
  ASSERT_EQ(decode_jpeg(jpeg.data(), jpeg.size(), stored), DecodeError::None);
  for (bool big : {false, true})
    for (int orientation = 1; orientation <= 8; ++orientation) {
      // Other tags around it, as cameras write them.
      const Bytes file = with_segment(
          jpeg, exif_segment(big, {{0x010F, 2, 4, 0}, {0x0112, 3, 1, uint16_t(orientation)}, {0x011A, 5, 1, 0}}));
      Image shown;
      int32_t w = 0, h = 0;
      ASSERT_EQ(decode_jpeg_for(file.data(), file.size(), DrawTarget{}, shown, w, h), DecodeError::None);
      EXPECT_EQ(w, shown.width);
      EXPECT_EQ(h, shown.height);
      expect_turned(stored, shown, orientation);
    }
}

TEST(PictureOrientation, DamagedOrMissingTagsMeanAsStored) {
  const Bytes jpeg = read_file("jpeg/testorig.jpg");
  Image stored;
  ASSERT_EQ(decode_jpeg(jpeg.data(), jpeg.size(), stored), DecodeError::None);
  Bytes cut = exif_segment(false, {{0x0112, 3, 1, 6}});
  cut.resize(cut.size() - 8);  // the entry's value cut off
  cut[2] = uint8_t((cut.size() - 2) >> 8), cut[3] = uint8_t(cut.size() - 2);
  Bytes bad_order = exif_segment(false, {{0x0112, 3, 1, 6}});
  bad_order[10] = 'X';
  Bytes far_ifd = exif_segment(true, {{0x0112, 3, 1, 6}});
  far_ifd[17] = 0xF0;  // IFD0 offset past the end
  const struct {
    const char* what;
    Bytes segment;
  } cases[] = {
      {"value 0", exif_segment(false, {{0x0112, 3, 1, 0}})},
      {"value 9", exif_segment(true, {{0x0112, 3, 1, 9}})},
      {"a LONG, not a SHORT", exif_segment(false, {{0x0112, 4, 1, 6}})},
      {"two values", exif_segment(false, {{0x0112, 3, 2, 6}})},
      {"no orientation tag", exif_segment(false, {{0x010F, 2, 4, 0}})},
      {"cut short", cut},
      {"no byte order", bad_order},
      {"IFD0 beyond the data", far_ifd},
  };
  for (const auto& c : cases) {
    const Bytes file = with_segment(jpeg, c.segment);
    Image shown;
    ASSERT_EQ(decode_jpeg(file.data(), file.size(), shown), DecodeError::None) << c.what;
    expect_turned(stored, shown, 1);
  }
  EXPECT_EQ(exif_orientation(nullptr, 0), 1);
}

// The picture box lays a turned picture out by its turned size in every display mode:
// natural size at the top-left (0), stretched (1), scaled down to fit and centred (2).
TEST(PictureOrientation, EveryDisplayModeLaysOutTheTurnedPicture) {
  const Bytes jpeg = read_file("jpeg/testorig.jpg");  // 227 x 149
  Image stored;
  ASSERT_EQ(decode_jpeg(jpeg.data(), jpeg.size(), stored), DecodeError::None);
  struct Layout {
    int mode;
    DestRect as_stored, quarter_turned;  // in a 200 x 200 box
  };
  const Layout layouts[] = {
      {0, {0, 0, 227, 149}, {0, 0, 149, 227}},
      {1, {0, 0, 200, 200}, {0, 0, 200, 200}},
      {2, {0, 34, 200, 131}, {34, 0, 131, 200}},
  };
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const Bytes file = with_segment(jpeg, exif_segment(false, {{0x0112, 3, 1, uint16_t(orientation)}}));
    for (const Layout& layout : layouts) {
      DecodedPicture picture;
      ASSERT_EQ(decode_picture(file.data(), file.size(), true, picture, DrawTarget{layout.mode, 200, 200}),
                DecodeError::None);
      const bool quarter = swaps_sides(orientation);
      EXPECT_EQ(picture.width, quarter ? 149 : 227) << orientation;
      EXPECT_EQ(picture.height, quarter ? 227 : 149) << orientation;
      const DestRect want = quarter ? layout.quarter_turned : layout.as_stored;
      const DestRect got = destination_rect(layout.mode, 200, 200, picture.width, picture.height);
      EXPECT_TRUE(got.x == want.x && got.y == want.y && got.width == want.width && got.height == want.height)
          << "orientation " << orientation << " mode " << layout.mode << ": " << got.x << "," << got.y << " "
          << got.width << "x" << got.height;
      expect_turned(stored, picture.image, orientation);
    }
  }
}

// A reduced decode for a small box is turned like the full one: the scale is chosen for the
// picture as shown, so a quarter-turned picture in a 20 x 24 box decodes as the stored one
// would in a 24 x 20 box.
TEST(PictureOrientation, ReducedDecodesTurnToo) {
  const Bytes jpeg = read_file("jpeg/rocket.jpg");
  for (int orientation : {3, 6, 8}) {
    const bool quarter = orientation != 3;
    Image stored;
    int32_t w = 0, h = 0;
    const DrawTarget stored_box = quarter ? DrawTarget{1, 24, 20} : DrawTarget{1, 20, 24};
    ASSERT_EQ(decode_jpeg_for(jpeg.data(), jpeg.size(), stored_box, stored, w, h), DecodeError::None);
    ASSERT_LT(stored.width, w);  // reduced indeed
    const Bytes file = with_segment(jpeg, exif_segment(false, {{0x0112, 3, 1, uint16_t(orientation)}}));
    Image shown;
    int32_t sw = 0, sh = 0;
    ASSERT_EQ(decode_jpeg_for(file.data(), file.size(), DrawTarget{1, 20, 24}, shown, sw, sh), DecodeError::None);
    EXPECT_EQ(sw, quarter ? h : w);
    EXPECT_EQ(sh, quarter ? w : h);
    expect_turned(stored, shown, orientation);
  }
}

}  // namespace
}  // namespace kestrune
