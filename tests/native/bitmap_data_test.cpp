// Bitmap data (packed DIBs as drags and the clipboard carry them) as image file bytes: each
// case is decoded again by the program's own decoders and compared pixel by pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "actions/bitmap_data.h"
#include "ui/picture/core/picture_decoder.h"

namespace kestrune {
namespace {

using Bytes = std::vector<uint8_t>;

void put(Bytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// The test picture: 5 x 3, every pixel its own colour, alpha varying.
constexpr int kWidth = 5, kHeight = 3;
uint32_t argb_at(int x, int y) {
  return uint32_t(40 + 50 * x) << 16 | uint32_t(30 + 70 * y) << 8 | uint32_t(200 - 30 * x) | uint32_t(60 + 40 * x + 20 * y) << 24;
}

struct Dib {
  uint32_t header = 40;  // 40, 108 or 124
  int bits = 24;
  uint32_t compression = 0;
  uint32_t masks[4] = {0, 0, 0, 0};
  bool top_down = false;
};

// A packed DIB of the test picture laid out as `d` says.
Bytes make_dib(const Dib& d) {
  Bytes b;
  put(b, d.header, 4);
  put(b, kWidth, 4);
  put(b, uint32_t(d.top_down ? -kHeight : kHeight), 4);
  put(b, 1, 2);
  put(b, uint32_t(d.bits), 2);
  put(b, d.compression, 4);
  put(b, 0, 4 * 5);  // image size, resolution, colours used, important
  if (d.header == 40 && d.compression == 3)
    for (int i = 0; i < 3; ++i) put(b, d.masks[i], 4);
  if (d.header > 40) {
    for (uint32_t m : d.masks) put(b, m, 4);
    b.resize(d.header, 0);  // colour space and the rest: zeros
  }
  const size_t stride = (size_t(d.bits) * kWidth + 31) / 32 * 4;
  for (int row = 0; row < kHeight; ++row) {
    const int y = d.top_down ? row : kHeight - 1 - row;
    Bytes line;
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t c = argb_at(x, y);
      if (d.bits == 24) put(line, c & 0xFFFFFF, 3);
      if (d.bits == 32) put(line, c, 4);
      if (d.bits == 16) {  // 5-6-5
        const uint32_t r = (c >> 16 & 255) >> 3, g = (c >> 8 & 255) >> 2, bl = (c & 255) >> 3;
        put(line, r << 11 | g << 5 | bl, 2);
      }
    }
    line.resize(stride, 0);
    b.insert(b.end(), line.begin(), line.end());
  }
  return b;
}

// Decodes image file bytes with the program's decoders: BGRA pixels, top row first.
std::vector<uint32_t> decoded(const Bytes& file, PictureKind& kind) {
  DecodedPicture picture;
  EXPECT_EQ(decode_picture(file.data(), file.size(), false, picture), DecodeError::None);
  kind = picture.kind;
  std::vector<uint32_t> out;
  for (int y = 0; y < picture.image.height; ++y)
    for (int x = 0; x < picture.image.width; ++x) {
      const uint8_t* p = picture.image.row(y) + x * (picture.image.format == PixelFormat::Bgra32 ? 4 : 3);
      const uint32_t a = picture.image.format == PixelFormat::Bgra32 ? p[3] : 255;
      out.push_back(a << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    }
  return out;
}

TEST(BitmapData, RowsDepthsMasksAndAlphaBecomeTheSamePicture) {
  struct Case {
    const char* what;
    Dib dib;
    bool keep_alpha;
    BitmapFile kind;
    bool alpha_kept;
    int tolerance;  // 16-bit colours lose their low bits
  };
  const Case cases[] = {
      {"24-bit bottom-up", {40, 24, 0, {}, false}, true, BitmapFile::Bmp, false, 0},
      {"24-bit top-down", {40, 24, 0, {}, true}, true, BitmapFile::Bmp, false, 0},
      {"32-bit plain DIB: the fourth byte is padding", {40, 32, 0, {}, false}, true, BitmapFile::Bmp, false, 0},
      {"32-bit bit fields, blue and red swapped", {40, 32, 3, {0x000000FF, 0x0000FF00, 0x00FF0000, 0}, false},
       true, BitmapFile::Bmp, false, 0},
      {"16-bit 5-6-5 bit fields", {40, 16, 3, {0xF800, 0x07E0, 0x001F, 0}, true}, true, BitmapFile::Bmp, false, 8},
      {"DIBV5 with an alpha mask", {124, 32, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, false}, true,
       BitmapFile::Png, true, 0},
      {"DIBV5 of plain rows: alpha in the fourth byte", {124, 32, 0, {}, true}, true, BitmapFile::Png, true, 0},
      {"DIBV5 with alpha, alpha not wanted", {124, 32, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, false},
       false, BitmapFile::Bmp, false, 0},
  };
  for (const Case& c : cases) {
    const Bytes dib = make_dib(c.dib);
    Bytes file;
    BitmapFile kind{};
    ASSERT_EQ(bitmap_data_to_file(dib.data(), dib.size(), c.keep_alpha, file, &kind), DecodeError::None) << c.what;
    EXPECT_EQ(kind, c.kind) << c.what;
    PictureKind decoded_kind{};
    const std::vector<uint32_t> got = decoded(file, decoded_kind);
    ASSERT_EQ(got.size(), size_t(kWidth * kHeight)) << c.what;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint32_t want = argb_at(x, y);
        if (c.dib.compression == 3 && c.dib.masks[0] == 0xFF)  // swapped masks: red and blue trade places
          want = (want & 0xFF00FF00) | (want >> 16 & 0xFF) | (want & 0xFF) << 16;
        if (!c.alpha_kept) want |= 0xFF000000;
        const uint32_t g = got[size_t(y) * kWidth + x];
        for (int shift = 0; shift < 32; shift += 8)
          EXPECT_LE(std::abs(int(g >> shift & 255) - int(want >> shift & 255)), c.tolerance)
              << c.what << " at " << x << "," << y << ": " << std::hex << g << " want " << want;
      }
  }
}

TEST(BitmapData, PalettesAndAllZeroAlpha) {
  // 4 bits a pixel, a colour table of three entries, one row of five pixels.
  Bytes dib;
  put(dib, 40, 4), put(dib, 5, 4), put(dib, 1, 4), put(dib, 1, 2), put(dib, 4, 2), put(dib, 0, 4);
  put(dib, 0, 12), put(dib, 3, 4), put(dib, 0, 4);
  put(dib, 0x00FF0000, 4), put(dib, 0x0000FF00, 4), put(dib, 0x000000FF, 4);
  dib.push_back(0x01), dib.push_back(0x20), dib.push_back(0x10), dib.push_back(0);  // 0 1 2 0 1, padded
  Bytes file;
  ASSERT_EQ(bitmap_data_to_file(dib.data(), dib.size(), true, file), DecodeError::None);
  PictureKind kind{};
  const std::vector<uint32_t> got = decoded(file, kind);
  EXPECT_EQ(got, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF0000, 0xFF00FF00}));
  // Kept at 4 bits, the table filled up to 16 entries: headers, table and one padded row.
  EXPECT_EQ(file.size(), 14u + 40 + 16 * 4 + 4);
  EXPECT_EQ(file[28], 4);
  // The same rows top-down (a negative height) are the same picture.
  Bytes top_down = dib;
  for (int i = 0; i < 4; ++i) top_down[8 + i] = 0xFF;  // height -1
  ASSERT_EQ(bitmap_data_to_file(top_down.data(), top_down.size(), true, file), DecodeError::None);
  EXPECT_EQ(decoded(file, kind), got);

  // A DIBV5 whose alpha is zero everywhere was meant opaque: a BMP, every pixel shown.
  Dib v5{124, 32, 0, {}, false};
  Bytes zero_alpha = make_dib(v5);
  for (size_t i = 124 + 3; i < zero_alpha.size(); i += 4) zero_alpha[i] = 0;
  BitmapFile out_kind{};
  ASSERT_EQ(bitmap_data_to_file(zero_alpha.data(), zero_alpha.size(), true, file, &out_kind), DecodeError::None);
  EXPECT_EQ(out_kind, BitmapFile::Bmp);
}

TEST(BitmapData, DamagedAndHugeDataIsRefusedBeforeAllocating) {
  const Bytes good = make_dib(Dib{});
  Bytes file;
  struct Case {
    const char* what;
    Bytes dib;
    DecodeError expected;
  };
  auto with = [&](size_t at, uint32_t value, int n) {
    Bytes b = good;
    for (int i = 0; i < n; ++i) b[at + i] = uint8_t(value >> (8 * i));
    return b;
  };
  const Case cases[] = {
      {"empty", Bytes{}, DecodeError::Truncated},
      {"header cut", Bytes(good.begin(), good.begin() + 20), DecodeError::Truncated},
      {"rows cut", Bytes(good.begin(), good.end() - 1), DecodeError::Truncated},
      {"header size past the end", with(0, 100000, 4), DecodeError::Corrupt},
      {"header too small", with(0, 12, 4), DecodeError::Corrupt},
      {"zero height", with(8, 0, 4), DecodeError::Corrupt},
      {"negative width", with(4, uint32_t(-5), 4), DecodeError::Corrupt},
      {"65536 wide", with(4, 65536, 4), DecodeError::TooLarge},
      {"60000 x 60000", with(8, 60000, 4), DecodeError::TooLarge},
      {"run-length coded", with(16, 1, 4), DecodeError::Unsupported},
      {"2 bits a pixel", with(14, 2, 2), DecodeError::Unsupported},
  };
  for (const Case& c : cases) {
    Bytes dib = c.dib;
    if (std::string(c.what) == "60000 x 60000") dib[4] = 0x60, dib[5] = 0xEA, dib[6] = 0, dib[7] = 0;
    EXPECT_EQ(bitmap_data_to_file(dib.data(), dib.size(), true, file), c.expected) << c.what;
    EXPECT_TRUE(file.empty()) << c.what;
  }
}

}  // namespace
}  // namespace kestrune
