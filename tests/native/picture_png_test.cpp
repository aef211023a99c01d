// PNG through libpng: PngSuite against stb_image, gamma, malformed files and size checks;
// chunks the decode does not use and image data after the last row.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/png_chunks.h"
#include "ui/picture/core/png_decoder.h"

#include "tests/common/png_writer.h"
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

// The chunk types in a run of chunks (the last may be a header alone).
std::string chunk_types(const Bytes& bytes, size_t from) {
  std::string types;
  for (size_t at = from; at + 8 <= bytes.size();) {
    const size_t length = size_t(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    types += std::string(bytes.begin() + at + 4, bytes.begin() + at + 8) + " ";
    at += 12 + length;
  }
  return types;
}

Bytes chunks(std::initializer_list<Bytes> list) {
  Bytes out;
  for (const Bytes& c : list) out.insert(out.end(), c.begin(), c.end());
  return out;
}

// A keyword, a zero, the compression method and text that inflates to `bytes` zeros.
Bytes compressed_text(uint64_t bytes) {
  Bytes text = {'k', 0, 0};
  const Bytes z = test_png::zlib_stream({}, {bytes, 0, true});
  text.insert(text.end(), z.begin(), z.end());
  return text;
}

// libpng's header read is handed IHDR, the chunks that change pixels and the first colour
// profile, and the first IDAT's header; texts, metadata and unknown ancillary chunks never.
TEST(PicturePng, OnlyChunksThatChangePixelsReachTheHeaderRead) {
  const Bytes ztxt = test_png::chunk("zTXt", compressed_text(1 << 20));
  const Bytes profile = test_png::chunk("iCCP", compressed_text(1000));
  const Bytes big_profile = test_png::chunk("iCCP", Bytes(kMaxProfileChunkBytes + 1, 0));
  const Bytes gamma = test_png::chunk("gAMA", {0, 0, 0xB1, 0x8F});
  struct Case {
    const char* what;
    Bytes before_image;
    std::string handed;  // after the signature
  };
  const Case cases[] = {
      {"texts", chunks({ztxt, test_png::chunk("tEXt", {'k', 0, 'v'}), test_png::chunk("iTXt", {'k', 0, 1, 0, 0, 0})}),
       "IHDR IDAT "},
      {"metadata and unknown", chunks({test_png::chunk("pHYs", Bytes(9, 1)), test_png::chunk("eXIf", Bytes(20, 0)),
                                       test_png::chunk("quIk", Bytes(5000, 3)), test_png::chunk("sPLT", Bytes(9, 0))}),
       "IHDR IDAT "},
      {"gamma among texts", chunks({ztxt, gamma, ztxt}), "IHDR gAMA IDAT "},
      {"first profile only", chunks({profile, profile}), "IHDR iCCP IDAT "},
      {"no oversized profile", chunks({big_profile, profile}), "IHDR IDAT "},
      {"no oversized gamma", test_png::chunk("gAMA", Bytes(kMaxKeptChunkBytes + 1, 0)), "IHDR IDAT "},
  };
  const Bytes rows = test_png::raw_rows(5, 3, 32, false);
  for (const Case& c : cases) {
    const Bytes file = test_png::file(5, 3, 8, 6, false, c.before_image, test_png::zlib_stream(rows));
    PngHeader header;
    ASSERT_EQ(read_png_header(file.data(), file.size(), header), DecodeError::None) << c.what;
    EXPECT_EQ(chunk_types(header.bytes, 8), c.handed) << c.what;
    EXPECT_EQ(std::memcmp(&file[header.image_data_at - 4], "IDAT", 4), 0) << c.what;
  }
  // Many texts of 8 MB each (libpng's limit for one) before the image: the same pixels as
  // without them.
  const Bytes plain = test_png::file(5, 3, 8, 6, false, {}, test_png::zlib_stream(rows));
  Bytes texts;
  const Bytes bomb = test_png::chunk("zTXt", compressed_text(7990000));
  for (int i = 0; i < 64; ++i) texts.insert(texts.end(), bomb.begin(), bomb.end());
  const Bytes with_texts = test_png::file(5, 3, 8, 6, false, texts, test_png::zlib_stream(rows));
  Image expected, shown;
  ASSERT_EQ(decode_png(plain.data(), plain.size(), expected), DecodeError::None);
  ASSERT_EQ(decode_png(with_texts.data(), with_texts.size(), shown), DecodeError::None);
  EXPECT_EQ(max_difference(shown, stb_reference(plain), Channels::ColourAndAlpha), 0);
  EXPECT_EQ(max_difference(expected, stb_reference(plain), Channels::ColourAndAlpha), 0);
}

// What libpng refuses before the image data is refused whatever else is dropped.
TEST(PicturePng, WhatTheHeaderReadRefusesStaysRefused) {
  const Bytes rows = test_png::raw_rows(4, 4, 32, false);
  struct Case {
    const char* what;
    Bytes before_image;
  };
  const Case cases[] = {
      {"unknown critical chunk", test_png::chunk("QUIK", {1})},
      {"chunk type not letters", test_png::chunk("t3Xt", {1})},
      {"end before the image data", test_png::chunk("IEND", {})},
      {"palette beyond any valid size", test_png::chunk("PLTE", Bytes(kMaxKeptChunkBytes + 3, 0))},
  };
  for (const Case& c : cases) {
    const Bytes file = test_png::file(4, 4, 8, 6, false, c.before_image, test_png::zlib_stream(rows));
    Image img;
    EXPECT_EQ(decode_png(file.data(), file.size(), img), DecodeError::Corrupt) << c.what;
    EXPECT_TRUE(img.empty()) << c.what;
  }
}

// Image data that goes on after the last row is not inflated to its end: a stream that
// never ends is not waited for, and the picture is what its rows say. Interlaced 16-bit
// rows pass through libpng's own row, so there the stop loses the last row: refused.
TEST(PicturePng, ImageDataAfterTheLastRowIsNotInflated) {
  struct Format {
    const char* what;
    int bit_depth, colour_type, bits_per_pixel;
    bool interlaced;
  };
  const Format formats[] = {
      {"RGBA 8", 8, 6, 32, false},  {"RGBA 8 interlaced", 8, 6, 32, true}, {"RGBA 16", 16, 6, 64, false},
      {"grey 8 interlaced", 8, 0, 8, true}, {"RGBA 16 interlaced", 16, 6, 64, true},
  };
  struct Tail {
    const char* what;
    test_png::Tail tail;
    bool stopped;  // goes on past what libpng may read after the last row
  };
  const Tail tails[] = {
      {"a few zeros", {100, 0, true}, false},
      {"a short stream without its end", {0, 10, false}, false},
      {"32 MiB of zeros", {32 << 20, 0, true}, true},
      {"a long stream without its end", {0, 64 << 10, false}, true},
  };
  for (const Format& f : formats) {
    const Bytes rows = test_png::raw_rows(33, 17, f.bits_per_pixel, f.interlaced);
    const Bytes plain = test_png::file(33, 17, f.bit_depth, f.colour_type, f.interlaced, {}, test_png::zlib_stream(rows));
    Image expected;
    ASSERT_EQ(decode_png(plain.data(), plain.size(), expected), DecodeError::None) << f.what;
    for (const Tail& t : tails) {
      const Bytes file = test_png::file(33, 17, f.bit_depth, f.colour_type, f.interlaced, {},
                                        test_png::zlib_stream(rows, t.tail));
      Image shown;
      const DecodeError e = decode_png(file.data(), file.size(), shown);
      // As libpng has it: a stream that ends before the file does is only warned of.
      const DecodeError answer = !t.tail.ends && !t.stopped ? DecodeError::Corrupt
                                 : t.stopped && f.interlaced && f.bit_depth == 16 ? DecodeError::Corrupt
                                                                                  : DecodeError::None;
      EXPECT_EQ(e, answer) << f.what << ", " << t.what;
      if (e == DecodeError::None) {
        EXPECT_EQ(std::memcmp(shown.pixels.get(), expected.pixels.get(), expected.stride * expected.height), 0)
            << f.what << ", " << t.what;
      }
    }
  }
}

}  // namespace
}  // namespace kestrune
