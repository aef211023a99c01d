// Grids, overlays and items whose structure a hostile file bends, put together around real
// coded pictures (tests/common/avif_writer): what libheif composes is shown as it composes
// it, and what breaks a rule is refused before anything is decoded - the import's ledger
// never sees dav1d open. The up-front estimate is never below what the ledger then counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/avif_writer.h"
#include "tests/native/picture_reference.h"
#include "ui/memory/import_ledger.h"
#include "ui/picture/core/avif_coded_size.h"
#include "ui/picture/core/picture_decoder.h"

namespace kestrune {
namespace {

using test::Bytes;
using test_avif::Item;

// An AV1 item of the coded picture of `name` (one item in one extent), declared as its ispe.
Item picture_of(const char* name) {
  // The item's payload is the file's coded AV1 data. Its ispe carries the coded width and height,
  // so a tile taken from a file that declares one size and codes another is declared here at its
  // coded size.
  const test_avif::Coded coded = test_avif::coded_of(test::read_file(name));
  Item item;
  item.data = coded.obus;
  item.properties = {test_avif::ispe(coded.width, coded.height), test_avif::av1c(coded.av1c)};
  return item;
}
// The 32 x 32 picture the grid and overlay tests compare against. In the lists below it is
// referenced by its position: item 2 when it follows one derived item.
Item tile() { return picture_of("avif/rgb.avif"); }

// A zero ispe width or height means the composed size. A non-zero one lets a case declare a size
// other than what the grid composes. The dimg references are the item ids in tile order.
Item grid(int rows, int columns, uint32_t width, uint32_t height, std::vector<uint32_t> tiles,
          uint32_t ispe_width = 0, uint32_t ispe_height = 0) {
  Item g;
  g.type = "grid";
  g.data = test_avif::grid(rows, columns, width, height);
  g.in_idat = true;
  // An ispe that differs from the grid's own output size is what the first refused case relies on.
  g.properties = {test_avif::ispe(ispe_width ? ispe_width : width, ispe_height ? ispe_height : height)};
  g.dimg = std::move(tiles);
  return g;
}

// For example, same(2, 4) gives {2, 2, 2, 2}: four references to one item.
std::vector<uint32_t> same(uint32_t id, size_t count) { return std::vector<uint32_t>(count, id); }

// Only the ispe width can be overridden. The ispe height is always the composed height.
Item overlay(uint32_t width, uint32_t height, std::vector<std::pair<int32_t, int32_t>> offsets,
             std::vector<uint32_t> layers, uint32_t ispe_width = 0) {
  // The first three values (full, none, full) are the 255, 0, 255 the overlay test reads back at
  // an uncovered pixel.
  uint16_t fill[4] = {0xFFFF, 0, 0xFFFF, 0xFFFF};  // magenta
  Item o;
  o.type = "iovl";
  o.data = test_avif::overlay(width, height, fill, offsets);
  o.in_idat = true;
  o.properties = {test_avif::ispe(ispe_width ? ispe_width : width, height)};
  o.dimg = std::move(layers);
  return o;
}

// The ledger lives across the whole decode and its figures are read only afterwards, so `spent`
// holds what it counted while the picture was decoded.
DecodeError decode(const Bytes& file, DecodedPicture& picture, LedgerFigures* spent = nullptr) {
  ImportLedger ledger;
  const DecodeError e = decode_picture(file.data(), file.size(), true, picture);
  if (spent) *spent = ledger.figures();
  return e;
}

// Tiles 32 wide make 64 x 64 an exact 2 x 2 grid. In 50 x 40 the second column keeps only 18
// pixels and the second row only 8.
TEST(AvifDerived, AGridIsItsTilesSideBySide) {
  const Bytes single = test::read_file("avif/rgb.avif");
  DecodedPicture alone;
  ASSERT_EQ(decode_picture(single.data(), single.size(), true, alone), DecodeError::None);
  // One tile named four times, and a grid that cuts its last column and row.
  for (const auto& [width, height] : {std::pair<uint32_t, uint32_t>{64, 64}, {50, 40}}) {
    const Bytes file = test_avif::file({grid(2, 2, width, height, same(2, 4)), tile()});
    DecodedPicture picture;
    ASSERT_EQ(decode(file, picture), DecodeError::None) << width;
    ASSERT_EQ(picture.image.width, int32_t(width));
    ASSERT_EQ(picture.image.height, int32_t(height));
    // `worst` is the largest channel difference over the whole grid. For example, grid pixel (40,
    // 35) is compared with tile pixel (8, 3).
    int worst = 0;
    for (int y = 0; y < int(height); ++y)
      for (int x = 0; x < int(width); ++x) {
        const test::Rgba a = test::pixel_at(picture.image, x, y), b = test::pixel_at(alone.image, x % 32, y % 32);
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      }
    EXPECT_LE(worst, 2) << width << " x " << height;
  }
}

// The 32 x 32 layers cover x 0-31, y 0-31 and x 40-71, y 10-41, so (35, 45) lies in neither and
// shows the fill. (71, 41) is the second layer's last pixel, read from the tile at (31, 31).
TEST(AvifDerived, AnOverlayDrawsItsLayersOnItsFill) {
  const Bytes single = test::read_file("avif/rgb.avif");
  DecodedPicture alone;
  ASSERT_EQ(decode_picture(single.data(), single.size(), true, alone), DecodeError::None);
  const Bytes file = test_avif::file({overlay(80, 48, {{0, 0}, {40, 10}}, {2, 2}), tile()});
  DecodedPicture picture;
  ASSERT_EQ(decode(file, picture), DecodeError::None);
  ASSERT_EQ(picture.image.width, 80);
  ASSERT_EQ(picture.image.height, 48);
  const test::Rgba fill = test::pixel_at(picture.image, 35, 45);
  EXPECT_EQ(fill.r, 255);
  EXPECT_EQ(fill.g, 0);
  EXPECT_EQ(fill.b, 255);
  for (const auto& [x, y] : {std::pair<int, int>{5, 7}, {45, 17}, {71, 41}}) {
    const test::Rgba a = test::pixel_at(picture.image, x, y);
    const test::Rgba b = test::pixel_at(alone.image, x >= 40 ? x - 40 : x, x >= 40 ? y - 10 : y);
    EXPECT_NEAR(a.r, b.r, 2) << x << "," << y;
    EXPECT_NEAR(a.g, b.g, 2) << x << "," << y;
    EXPECT_NEAR(a.b, b.b, 2) << x << "," << y;
  }
}

TEST(AvifDerived, BrokenRulesAreRefusedBeforeAnythingIsDecoded) {
  // Appends properties after the ones the item already has, so a duplicate property follows its
  // first copy.
  auto with = [](Item item, const std::vector<Bytes>& more) {
    item.properties.insert(item.properties.end(), more.begin(), more.end());
    return item;
  };
  Item twice = tile();
  twice.extents = 2;
  Item nine = tile();
  // Eight frames are accepted further down, so this case sits exactly one past the limit.
  nine.data = test_avif::with_frames(nine.data, 9);
  Item deeper = tile();
  test_avif::Coded coded = test_avif::coded_of(test::read_file("avif/rgb.avif"));
  coded.av1c[2] |= 0x40;  // declares 10 bits; codes 8
  deeper.properties = {test_avif::ispe(32, 32), test_avif::av1c(coded.av1c)};
  // Sixteen of these 2048 x 1536 tiles in a 4 x 4 grid compose 8192 x 6144, which becomes too
  // large once pixi declares 12 bits.
  Item big_tile = picture_of("avif/codes-2048x1536.avif");
  Item deep_grid = grid(4, 4, 8192, 6144, same(2, 16));
  deep_grid.properties.push_back(test_avif::pixi(12));
  struct Case {
    const char* what;
    Bytes file;
    DecodeError expected;
  };
  // Worked sizes for the grid cases: an 8 x 8 grid of 32-pixel tiles composes 256 x 256 against an
  // ispe of 64 x 64. A 2 x 2 grid holds 4 references, not 5. In a 32 x 32 grid the second column
  // starts at 32, wholly past the edge. An 80 x 64 grid needs more than two 32-pixel columns. 64 x
  // 64 references make 4096.
  const Case cases[] = {
      {"a grid of 8 x 8 references to one tile declaring 64 x 64 and composing 256 x 256",
       test_avif::file({grid(8, 8, 256, 256, same(2, 64), 64, 64), tile()}), DecodeError::Corrupt},
      {"a grid with more references than rows and columns",
       test_avif::file({grid(2, 2, 64, 64, same(2, 5)), tile()}), DecodeError::Corrupt},
      {"a grid whose tiles reach a whole tile past its edge",
       test_avif::file({grid(2, 2, 32, 32, same(2, 4)), tile()}), DecodeError::Corrupt},
      {"a grid whose tiles do not cover it", test_avif::file({grid(2, 2, 80, 64, same(2, 4)), tile()}),
       DecodeError::Corrupt},
      {"a grid of a grid", test_avif::file({grid(1, 2, 64, 32, {2, 2}), grid(1, 1, 32, 32, {3}), tile()}),
       DecodeError::Corrupt},
      {"a grid of 64 x 64 references", test_avif::file({grid(64, 64, 2048, 2048, same(2, 4096)), tile()}),
       DecodeError::TooLarge},
      {"a 12-bit grid composing 8192 x 6144 from 2048 x 1536 tiles",
       test_avif::file({deep_grid, big_tile}), DecodeError::TooLarge},
      {"an overlay composing more than its ispe",
       test_avif::file({overlay(80, 48, {{0, 0}}, {2}, 40), tile()}), DecodeError::Corrupt},
      {"an overlay with fewer offsets than layers",
       test_avif::file({overlay(80, 48, {{0, 0}}, {2, 2}), tile()}), DecodeError::Corrupt},
      {"two rotations", test_avif::file({with(tile(), {test_avif::irot(1), test_avif::irot(1)})}),
       DecodeError::Corrupt},
      {"two mirrors", test_avif::file({with(tile(), {test_avif::imir(0), test_avif::imir(1)})}),
       DecodeError::Corrupt},
      {"two crops", test_avif::file({with(tile(), {test_avif::clap(16, 16), test_avif::clap(8, 8)})}),
       DecodeError::Corrupt},
      {"extents naming the same bytes twice", test_avif::file({twice}), DecodeError::Corrupt},
      {"nine coded pictures in one item", test_avif::file({nine}), DecodeError::Corrupt},
      {"a coded bit depth other than the declared one", test_avif::file({deeper}), DecodeError::Corrupt},
  };
  // Each case must fail with its own error, and the ledger's peak must stay under 256 KiB, which
  // shows decoding was never started.
  for (const Case& c : cases) {
    DecodedPicture picture;
    LedgerFigures spent;
    EXPECT_EQ(decode(c.file, picture, &spent), c.expected) << c.what;
    // dav1d's context alone takes most of a megabyte.
    EXPECT_LT(spent.peak, 256 << 10) << c.what;
  }
  // The same structures within the rules are shown.
  Item eight = tile();
  // With eight frames the item is at the limit and decodes, while the nine-frame case above is
  // refused.
  eight.data = test_avif::with_frames(eight.data, 8);
  // One rotation with one mirror, eight frames, and an 8 x 8 grid whose ispe matches its 256 x 256
  // output are the accepted twins of refused cases.
  for (const Bytes& file : {test_avif::file({with(tile(), {test_avif::irot(1), test_avif::imir(0)})}),
                            test_avif::file({eight}), test_avif::file({grid(8, 8, 256, 256, same(2, 64)), tile()})}) {
    DecodedPicture picture;
    EXPECT_EQ(decode(file, picture), DecodeError::None);
  }
}

// The estimate the decoder judges by is never below what the import's ledger counts of the
// decode (the file's own bytes are the import's too).
TEST(AvifDerived, TheEstimateIsNeverBelowWhatTheLedgerCounts) {
  // The comparison is meaningless when the ledger counts nothing.
  if (!allocations_counted()) GTEST_SKIP() << "this build counts no allocations (sanitizers)";
  // The photo is item 2 in both made files, so same(2, 4) and {2, 2} reference it.
  const Item photo = picture_of("avif/example.avif");
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"example", test::read_file("avif/example.avif")},
      {"photo-10bit-422", test::read_file("avif/photo-10bit-422.avif")},
      {"photo-12bit-420", test::read_file("avif/photo-12bit-420.avif")},
      {"alpha-12bit-444", test::read_file("avif/alpha-12bit-444.avif")},
      {"rotated090", test::read_file("avif/rotated090.avif")},
      {"a 2 x 2 grid of the photograph", test_avif::file({grid(2, 2, 1600, 1066, same(2, 4)), photo})},
      {"an overlay of the photograph twice", test_avif::file({overlay(1200, 800, {{0, 0}, {400, 267}}, {2, 2}), photo})},
  };
  for (const auto& c : cases) {
    AvifDecodeCost cost;
    // The estimate is taken from the bytes alone, before the decode it is checked against.
    ASSERT_EQ(judge_avif_decode(c.file.data(), c.file.size(), cost), DecodeError::None) << c.what;
    LedgerFigures spent;
    DecodedPicture picture;
    ASSERT_EQ(decode(c.file, picture, &spent), DecodeError::None) << c.what;
    // The file's size is added to the ledger peak because the file's bytes count toward the import
    // as well.
    EXPECT_GE(cost.peak_bytes, spent.peak + int64_t(c.file.size())) << c.what;
    std::printf("%s: estimate %lld, ledger %lld\n", c.what, (long long)cost.peak_bytes, (long long)spent.peak);
  }
}

}  // namespace
}  // namespace kestrune
