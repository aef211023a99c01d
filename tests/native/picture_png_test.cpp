// PNG through libpng: PngSuite against stb_image, gamma, malformed files and size checks.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/png_decoder.h"

#include "tests/native/picture_reference.h"

namespace kestrune {
namespace {

using namespace test;

// The file without its gAMA chunk: PngSuite states gamma 1.0, which the simplified
// interface converts to sRGB while stb_image ignores it.
Bytes without_gamma(const Bytes& png) {
  Bytes out(png.begin(), png.begin() + 8);
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t length = size_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    const size_t end = std::min(png.size(), at + 12 + length);
    if (std::memcmp(&png[at + 4], "gAMA", 4) != 0) out.insert(out.end(), png.begin() + at, png.begin() + end);
    at = end;
  }
  return out;
}

TEST(PicturePng, MatchesStbImageWithAlphaKept) {
  struct Case {
    const char* name;
    bool linear16;
  };
  const Case cases[] = {
      {"basn0g01", false}, {"basn0g02", false}, {"basn0g04", false}, {"basn0g08", false},
      {"basn0g16", true},  {"basn2c08", false}, {"basn2c16", true},  {"basn3p01", false},
      {"basn3p02", false}, {"basn3p04", false}, {"basn3p08", false}, {"basn4a08", false},
      {"basn4a16", true},  {"basn6a08", false}, {"basn6a16", true},  {"ibasn0g01", false},
      {"ibasn0g08", false}, {"ibasn3p04", false}, {"ibasn3p08", false}, {"ibasn6a08", false},
      {"ftbbn3p08", false}, {"ftbrn2c08", false}, {"ftp1n3p08", false},
      {"rgb-alpha-8", false}, {"palette-4-tRNS", false},
  };
  for (const Case& c : cases) {
    const Bytes file = without_gamma(read_file(std::string("png/") + c.name + ".png"));
    Image img;
    ASSERT_EQ(decode_png(file.data(), file.size(), img), DecodeError::None) << c.name;
    EXPECT_EQ(img.format, PixelFormat::Bgra32);
    EXPECT_EQ(img.stride, size_t(img.width) * 4);
    // 16-bit files without gAMA count as linear light for the simplified interface,
    // which encodes them to sRGB through its own tables: only alpha compares there.
    if (c.linear16)
      EXPECT_LE(max_difference(img, stb_reference(file), Channels::Alpha), 1) << c.name;
    else
      EXPECT_EQ(max_difference(img, stb_reference(file), Channels::ColourAndAlpha), 0) << c.name;
  }
}

// Other gammas, and a 16-bit transparent colour that stb_image does not apply.
TEST(PicturePng, OtherGammasDecode) {
  for (const char* name : {"png/gray-alpha-8-1.8.png", "png/rgb-16-1.8.png",
                           "png/rgb-alpha-16-linear.png", "png/iftbwn0g16.png"}) {
    const Bytes file = read_file(name);
    Image img;
    EXPECT_EQ(decode_png(file.data(), file.size(), img), DecodeError::None) << name;
  }
}

TEST(PicturePng, MalformedFilesFailCleanly) {
  for (const char* name : {"png/malformed/badadler.png", "png/malformed/badcrc.png",
                           "png/malformed/huge_IDAT.png"}) {
    const Bytes file = read_file(name);
    Image img;
    EXPECT_NE(decode_png(file.data(), file.size(), img), DecodeError::None) << name;
    EXPECT_TRUE(img.empty()) << name;
  }
  // Broken ancillary chunks are only warnings.
  for (const char* name : {"png/malformed/bad_iCCP.png", "png/malformed/huge_iCCP_chunk.png"}) {
    const Bytes file = read_file(name);
    Image img;
    const DecodeError e = decode_png(file.data(), file.size(), img);
    EXPECT_EQ(img.empty(), e != DecodeError::None) << name;
  }
}

TEST(PicturePng, SizeIsCheckedBeforeAllocating) {
  Bytes file = read_file("png/basn0g01.png");
  // IHDR width and height, big-endian, with the chunk's CRC made right again.
  auto set_size = [&](uint32_t w, uint32_t h) {
    for (int i = 0; i < 4; ++i) {
      file[16 + i] = uint8_t(w >> (24 - 8 * i));
      file[20 + i] = uint8_t(h >> (24 - 8 * i));
    }
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 12; i < 29; ++i) {
      crc ^= file[i];
      for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i) file[29 + i] = uint8_t(crc >> (24 - 8 * i));
  };
  Image img;
  set_size(70000, 1);
  EXPECT_EQ(decode_png(file.data(), file.size(), img), DecodeError::TooLarge);
  set_size(60000, 60000);
  EXPECT_EQ(decode_png(file.data(), file.size(), img), DecodeError::TooLarge);
  EXPECT_EQ(decode_png(file.data(), 7, img), DecodeError::Truncated);
}

// A called-off import stops after the row libpng is on (interlaced: the pass's row), and
// the decode gives nothing; the same bytes decode whole when nobody calls it off.
TEST(PicturePng, ACalledOffDecodeStopsBetweenRows) {
  for (const char* name : {"png/basn6a08.png", "png/ibasn6a08.png"}) {
    const Bytes file = read_file(name);
    std::atomic<bool> called_off{true};
    CancelScope scope(called_off);
    Image image;
    EXPECT_EQ(decode_png(file.data(), file.size(), image), DecodeError::Unreadable) << name;
    EXPECT_TRUE(image.empty());
    called_off = false;
    EXPECT_EQ(decode_png(file.data(), file.size(), image), DecodeError::None) << name;
  }
}

}  // namespace
}  // namespace kestrune
