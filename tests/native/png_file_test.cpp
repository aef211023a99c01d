// The PNG of the saved picture's pixels: made from the BMP file the program's writer makes,
// read back by the program's own decoders and by stb_image, pixel for pixel; its chunks; and
// every way the encoder refuses or stops, leaving no output behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "actions/bitmap_data.h"
#include "actions/bmp_file.h"
#include "actions/png_file.h"
#include "ui/picture/core/byte_reader.h"
#include "ui/picture/core/image_limits.h"
#include "ui/picture/core/picture_decoder.h"
#include "ui/picture/core/png_decoder.h"

#include "tests/native/picture_reference.h"

namespace kestrune {
namespace {

using test::Bytes;

// A 24-bit picture whose channels run through many values and differ from row to row, so
// a swapped channel, a flipped or shifted row or a dropped padding byte shows.
Image pattern(int32_t width, int32_t height) {
  Image img;
  EXPECT_EQ(allocate_image(img, PixelFormat::Bgr24, width, height), DecodeError::None);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = img.row(y) + 3 * x;
      p[0] = uint8_t(x * 7 + y * 13);
      p[1] = uint8_t(x * 31 ^ y * 3);
      p[2] = uint8_t(x + y * y + 5);
    }
  return img;
}

// Noise that deflate cannot shrink: the file is larger than its pixels.
Image noise(int32_t width, int32_t height) {
  Image img;
  EXPECT_EQ(allocate_image(img, PixelFormat::Bgr24, width, height), DecodeError::None);
  uint32_t state = 12345;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < 3 * width; ++x) {
      state = state * 1103515245u + 12345u;
      img.row(y)[x] = uint8_t(state >> 23);
    }
  return img;
}

// The stored background's top-left 952 x 472 pixels: the picture area's size and content.
Image picture_area_background() {
  const Bytes file = test::read_file("../../../resources/background.png");
  Image decoded, area;
  EXPECT_EQ(decode_png(file.data(), file.size(), decoded), DecodeError::None);
  EXPECT_EQ(allocate_image(area, PixelFormat::Bgr24, 952, 472), DecodeError::None);
  if (decoded.width < area.width || decoded.height < area.height) return area;
  for (int32_t y = 0; y < area.height; ++y)
    for (int32_t x = 0; x < area.width; ++x) std::memcpy(area.row(y) + 3 * x, decoded.row(y) + 4 * x, 3);
  return area;
}

// The saved file as the program's BMP writer makes it from a 24-bit packed DIB.
Bytes saved_bmp(const Image& img) {
  const uint64_t stride = bmp_row_stride(uint32_t(img.width));
  const auto info = bmp_info_header(img.width, img.height, uint32_t(stride * img.height));
  Bytes dib(info.begin(), info.end());
  for (int32_t y = img.height - 1; y >= 0; --y) {
    const size_t at = dib.size();
    dib.resize(at + stride, 0);
    std::memcpy(&dib[at], img.row(y), 3 * size_t(img.width));
  }
  Bytes file;
  BitmapFile kind = BitmapFile::Png;
  EXPECT_EQ(bitmap_data_to_file(dib.data(), dib.size(), false, file, &kind), DecodeError::None);
  EXPECT_EQ(kind, BitmapFile::Bmp);
  return file;
}

Bytes png_of(const Bytes& bmp) {
  Bytes png;
  EXPECT_EQ(bmp_file_to_png(bmp.data(), bmp.size(), png), PngWrite::Done);
  return png;
}

BgrRows rows_of(const Image& img) { return {img.pixels.get(), img.width, img.height, img.stride, false}; }

// How many pixels differ (alpha included: an opaque picture must stay opaque), and where
// the first one is.
void expect_same_pixels(const Image& want, const Image& got, const char* what) {
  ASSERT_EQ(got.width, want.width) << what;
  ASSERT_EQ(got.height, want.height) << what;
  int differing = 0;
  std::string first;
  for (int32_t y = 0; y < want.height; ++y)
    for (int32_t x = 0; x < want.width; ++x) {
      const test::Rgba a = test::pixel_at(want, x, y), b = test::pixel_at(got, x, y);
      if (a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) continue;
      if (!differing++) first = std::to_string(x) + "," + std::to_string(y);
    }
  EXPECT_EQ(differing, 0) << what << ": first at " << first;
}

void expect_same_as_stb(const Image& want, const Bytes& file, const char* what) {
  const test::Reference ref = test::stb_reference(file);
  ASSERT_EQ(ref.width, want.width) << what;
  ASSERT_EQ(ref.height, want.height) << what;
  EXPECT_EQ(test::max_difference(want, ref, test::Channels::ColourAndAlpha), 0) << what;
}

struct Chunk {
  std::string type;
  const uint8_t* data;
  uint32_t length;
};

std::vector<Chunk> chunks_of(const Bytes& png) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<Chunk> chunks;
  ByteReader r(png.data(), png.size());
  const uint8_t* signature = r.bytes(8);
  EXPECT_TRUE(signature && std::memcmp(signature, kSignature, 8) == 0);
  while (r.ok() && r.remaining()) {
    const uint32_t length = r.u32be();
    const uint8_t* type = r.bytes(4);
    const uint8_t* data = r.bytes(length);
    r.skip(4);  // CRC: the decoders check it
    if (!r.ok()) break;
    chunks.push_back({std::string(reinterpret_cast<const char*>(type), 4), data, length});
  }
  EXPECT_TRUE(r.ok()) << "a chunk runs past the end";
  return chunks;
}

// 8-bit RGB, not interlaced, and nothing beside the pixels: IHDR, IDAT..., IEND.
void expect_plain_rgb8(const Bytes& png, int32_t width, int32_t height) {
  const std::vector<Chunk> chunks = chunks_of(png);
  ASSERT_GE(chunks.size(), 3u);
  ASSERT_EQ(chunks.front().type, "IHDR");
  ASSERT_EQ(chunks.front().length, 13u);
  ByteReader ihdr(chunks.front().data, 13);
  EXPECT_EQ(ihdr.u32be(), uint32_t(width));
  EXPECT_EQ(ihdr.u32be(), uint32_t(height));
  EXPECT_EQ(ihdr.u8(), 8) << "bit depth";
  EXPECT_EQ(ihdr.u8(), 2) << "colour type: RGB";
  EXPECT_EQ(ihdr.u8(), 0) << "compression";
  EXPECT_EQ(ihdr.u8(), 0) << "filter method";
  EXPECT_EQ(ihdr.u8(), 0) << "interlace";
  EXPECT_EQ(chunks.back().type, "IEND");
  for (size_t i = 1; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i].type, "IDAT") << "chunk " << i;
}

// Widths of every BMP row padding (0 to 3 bytes), one-pixel sides, and the picture area.
TEST(PngFile, HoldsExactlyTheSavedBmpsPixels) {
  const struct { int32_t width, height; } sizes[] = {
      {1, 1}, {3, 5}, {1, 3}, {2, 7}, {5, 3}, {7, 2}, {4, 4}, {13, 1}, {1, 9}, {952, 472}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    const Image source = pattern(size.width, size.height);
    const Bytes bmp = saved_bmp(source);
    const Bytes png = png_of(bmp);
    ASSERT_FALSE(png.empty());
    expect_plain_rgb8(png, size.width, size.height);

    Image own;
    ASSERT_EQ(decode_png(png.data(), png.size(), own), DecodeError::None);
    expect_same_pixels(source, own, "own PNG decoder");
    expect_same_as_stb(source, png, "stb_image");

    // Straight from the pixels, without the BMP between: the same file.
    Bytes direct;
    ASSERT_EQ(encode_png(rows_of(source), direct), PngWrite::Done);
    EXPECT_EQ(direct, png);
  }
}

// What "保存图片" writes and the PNG of it, each read back the way a viewer would, show the
// same picture: the stored background as the picture area holds it.
TEST(PngFile, SavedBmpAndItsPngShowTheSamePictureArea) {
  const Image area = picture_area_background();
  const Bytes bmp = saved_bmp(area);
  const Bytes png = png_of(bmp);
  expect_plain_rgb8(png, 952, 472);
  EXPECT_LT(png.size(), bmp.size());

  DecodedPicture from_bmp, from_png;
  ASSERT_EQ(decode_picture(bmp.data(), bmp.size(), false, from_bmp), DecodeError::None);
  ASSERT_EQ(decode_picture(png.data(), png.size(), false, from_png), DecodeError::None);
  EXPECT_EQ(from_bmp.kind, PictureKind::Bmp);
  EXPECT_EQ(from_png.kind, PictureKind::Png);
  expect_same_pixels(area, from_bmp.image, "BMP, own decoder");
  expect_same_pixels(from_bmp.image, from_png.image, "PNG against BMP, own decoders");
  expect_same_as_stb(area, bmp, "BMP, stb_image");
  expect_same_as_stb(area, png, "PNG, stb_image");
}

// A BMP may list its rows top row first (a negative height): the picture, and so the PNG,
// is the same.
TEST(PngFile, TopDownBmpGivesTheSameFile) {
  const Image source = pattern(5, 4);
  const Bytes bottom_up = saved_bmp(source);
  Bytes top_down = bottom_up;
  const size_t stride = size_t(bmp_row_stride(5));
  for (size_t row = 0; row < 4; ++row)
    std::memcpy(&top_down[54 + row * stride], &bottom_up[54 + (3 - row) * stride], stride);
  test::put32(top_down, 22, uint32_t(-4));
  EXPECT_EQ(png_of(top_down), png_of(bottom_up));
}

TEST(PngFile, RefusesPixelsOutsideTheLimits) {
  const uint8_t pixels[64] = {};
  const struct { const char* what; BgrRows rows; } cases[] = {
      {"no pixels", {nullptr, 1, 1, 4, false}},
      {"width 0", {pixels, 0, 1, 4, false}},
      {"height 0", {pixels, 1, 0, 4, false}},
      {"negative width", {pixels, -1, 1, 4, false}},
      {"wider than the side limit", {pixels, int32_t(kMaxImageSide + 1), 1, 4 * 65536, false}},
      {"taller than the side limit", {pixels, 1, int32_t(kMaxImageSide + 1), 4, false}},
      {"over the pixel bytes limit", {pixels, 65535, 65535, 3 * 65535, false}},
      {"stride shorter than a row", {pixels, 4, 2, 11, false}},
  };
  for (const auto& c : cases) {
    Bytes out = {1, 2, 3};
    EXPECT_EQ(encode_png(c.rows, out), PngWrite::BadPixels) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
}

TEST(PngFile, RefusesBytesThatAreNotA24BitBmp) {
  const Bytes bmp = saved_bmp(pattern(3, 2));
  auto changed = [&](size_t at, uint32_t value, int bytes) {
    Bytes b = bmp;
    for (int i = 0; i < bytes; ++i) b[at + i] = uint8_t(value >> (8 * i));
    return b;
  };
  const struct { const char* what; Bytes bytes; } cases[] = {
      {"nothing", {}},
      {"a header alone", Bytes(bmp.begin(), bmp.begin() + 54)},
      {"the last row cut by a byte", Bytes(bmp.begin(), bmp.end() - 1)},
      {"a PNG", png_of(bmp)},
      {"not BM", changed(0, 'X', 1)},
      {"8 bits per pixel", changed(28, 8, 2)},
      {"32 bits per pixel", changed(28, 32, 2)},
      {"run-length coded", changed(30, 1, 4)},
      {"bit fields", changed(30, 3, 4)},
      {"header of 12 bytes", changed(14, 12, 4)},
      {"width 0", changed(18, 0, 4)},
      {"height 0", changed(22, 0, 4)},
      {"rows past the end", changed(10, 60, 4)},
      {"rows at 4 GB", changed(10, 0xFFFFFFFF, 4)},
  };
  for (const auto& c : cases) {
    Bytes out = {1, 2, 3};
    EXPECT_EQ(bmp_file_to_png(c.bytes.data(), c.bytes.size(), out), PngWrite::BadPixels) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
}

// The limit stops libpng wherever it is (the signature, the header, the pixels, the end);
// its error leaves through the jump, nothing is left in the output, and the next file comes
// out whole.
TEST(PngFile, StopsAtTheFileLimitAndLeavesNothing) {
  const Image source = noise(64, 48);
  Bytes whole;
  ASSERT_EQ(encode_png(rows_of(source), whole), PngWrite::Done);
  ASSERT_GT(whole.size(), size_t(64 * 48 * 3)) << "noise does not shrink";
  for (const uint64_t limit : {uint64_t{0}, uint64_t{7}, uint64_t{8}, uint64_t{33}, uint64_t{100},
                               uint64_t{whole.size() / 2}, uint64_t{whole.size() - 12}, uint64_t{whole.size() - 1}}) {
    Bytes out = {1, 2, 3};
    EXPECT_EQ(encode_png(rows_of(source), out, limit), PngWrite::TooLarge) << limit;
    EXPECT_TRUE(out.empty()) << limit;
    EXPECT_EQ(out.capacity(), 0u) << limit;
  }
  Bytes exact, again;
  EXPECT_EQ(encode_png(rows_of(source), exact, whole.size()), PngWrite::Done);
  EXPECT_EQ(exact, whole);
  EXPECT_EQ(encode_png(rows_of(source), again), PngWrite::Done);
  EXPECT_EQ(again, whole);
}

}  // namespace
}  // namespace kestrune
