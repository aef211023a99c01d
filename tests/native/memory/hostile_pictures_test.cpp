// Hostile and huge pictures through the one decode entry, in a process with the program's
// own out-of-memory policy and a 32-bit program's address space (program_policy.cpp): each
// is refused or shown, and running out of memory inside a library's decode is an answer,
// never the end of the process (which would end this test binary with exit code 86).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "actions/bitmap_data.h"
#include "tests/common/dib_writer.h"
#include "tests/common/jpeg_writer.h"
#include "tests/common/png_writer.h"
#include "tests/native/memory/program_policy.h"
#include "tests/native/picture_reference.h"
#include "tests/reference/gif_writer.h"
#include "ui/memory/import_ledger.h"
#include "ui/picture/core/picture_decoder.h"

namespace kestrune {
namespace {

using namespace test;

const DrawTarget kAvatar{1, 54, 56};  // the avatar box, stretching

// A copy of a fixture with its canvas (WebP's VP8X chunk, GIF's logical screen) set to
// width x height: a few hundred bytes whose frames stay small.
Bytes with_canvas(const char* name, uint32_t width, uint32_t height) {
  Bytes file = read_file(name);
  const bool webp = file.size() > 12 && std::memcmp(file.data() + 8, "WEBP", 4) == 0;
  if (webp) {
    const auto at = size_t(std::search(file.begin(), file.end(), "VP8X", "VP8X" + 4) - file.begin()) + 12;
    for (int i = 0; i < 3; ++i) {
      file.at(at + i) = uint8_t((width - 1) >> (8 * i));
      file.at(at + 3 + i) = uint8_t((height - 1) >> (8 * i));
    }
  } else {
    file.at(6) = uint8_t(width);
    file.at(7) = uint8_t(width >> 8);
    file.at(8) = uint8_t(height);
    file.at(9) = uint8_t(height >> 8);
  }
  return file;
}

TEST(HostilePictures, AnimationsAreJudgedByTheirCanvas) {
  for (const char* name : {"webp/anim-from-gif.webp", "gif/anim.gif"}) {
    for (bool play : {true, false}) {
      const Bytes file = with_canvas(name, 8192, 8192);
      DecodedPicture picture;
      EXPECT_EQ(decode_picture(file.data(), file.size(), play, picture, kAvatar), DecodeError::TooLarge)
          << name << (play ? " played" : " still");
    }
    // A canvas of 2000 x 2000 is within the budget.
    const Bytes file = with_canvas(name, 2000, 2000);
    DecodedPicture picture;
    EXPECT_EQ(decode_picture(file.data(), file.size(), true, picture, kAvatar), DecodeError::None) << name;
  }
}

TEST(HostilePictures, AreRefusedOrShown) {
  struct Case {
    const char* name;
    DecodeError expected;
  };
  const Case cases[] = {
      // Declares 32 x 32, codes 16384 x 16384: refused before dav1d allocates the frame.
      {"avif/codes-16384x16384.avif", DecodeError::TooLarge},
      // Codes 2048 x 1536 from 32 x 32 worth of tile data: within the budget, so dav1d
      // decodes it, and finds the data too short.
      {"avif/codes-2048x1536.avif", DecodeError::Corrupt},
  };
  for (const Case& c : cases) {
    const Bytes file = read_file(c.name);
    DecodedPicture picture;
    EXPECT_EQ(decode_picture(file.data(), file.size(), true, picture, kAvatar), c.expected) << c.name;
  }
}

// Compressed texts before the image data (each inflates to libpng's 8 MB limit for one
// chunk) and image data that goes on for 256 MiB after the last row: shown with 32 MB to
// spare, the texts never inflated and the extra data not inflated to its end.
TEST(HostilePictures, PngChunksAndDataTheDecodeDoesNotUseCostLittle) {
  const Bytes rows = test_png::raw_rows(16, 16, 32, false);
  Bytes text = {'k', 0, 0};
  const Bytes bomb = test_png::zlib_stream({}, {7990000, 0, true});
  text.insert(text.end(), bomb.begin(), bomb.end());
  Bytes texts;
  for (const char* type : {"zTXt", "iTXt", "iCCP"})
    for (int i = 0; i < 100; ++i) {
      const Bytes c = test_png::chunk(type, text);
      texts.insert(texts.end(), c.begin(), c.end());
    }
  const Bytes files[] = {
      test_png::file(16, 16, 8, 6, false, texts, test_png::zlib_stream(rows)),
      test_png::file(16, 16, 8, 6, false, {}, test_png::zlib_stream(rows, {uint64_t{256} << 20, 0, true})),
  };
  for (const Bytes& file : files) {
    limit_address_space(address_space_in_use() + (uint64_t{32} << 20));
    DecodedPicture picture;
    const DecodeError e = decode_picture(file.data(), file.size(), true, picture, kAvatar);
    limit_address_space(kThirtyTwoBitAddressSpace);
    EXPECT_EQ(e, DecodeError::None) << file.size();
    EXPECT_EQ(picture.image.width, 16) << file.size();
  }
}

// 64 MiB of APP1 segments (XMP, say) around a small picture: shown with 32 MB to spare, the
// segments passed over rather than kept.
TEST(HostilePictures, ApplicationSegmentsAreNotKept) {
  const Bytes jpeg = test_jpeg::encode(16, 16, 90, test_jpeg::Scans::Baseline, [](unsigned y, uint8_t* rgb) {
    for (int x = 0; x < 48; ++x) rgb[x] = uint8_t(x * 5 + y);
  });
  Bytes segment(65537, 'x');
  segment[0] = 0xFF, segment[1] = 0xE1, segment[2] = 0xFF, segment[3] = 0xFF;
  Bytes file(jpeg.begin(), jpeg.begin() + 2);
  for (int i = 0; i < 1024; ++i) file.insert(file.end(), segment.begin(), segment.end());
  file.insert(file.end(), jpeg.begin() + 2, jpeg.end());
  limit_address_space(address_space_in_use() + (uint64_t{32} << 20));
  DecodedPicture picture;
  const DecodeError e = decode_picture(file.data(), file.size(), true, picture, kAvatar);
  limit_address_space(kThirtyTwoBitAddressSpace);
  EXPECT_EQ(e, DecodeError::None);
  EXPECT_EQ(picture.image.width, 16);
}

// A GIF frame of 65535 x 65535 in 3 MB on a small screen: shown with 32 MB to spare, only
// the part on the screen held.
TEST(HostilePictures, GifFramesAreHeldOnlyWhereTheScreenIs) {
  for (const auto& [width, height] : {std::pair<uint16_t, uint16_t>{2, 2}, {1, 65535}, {65535, 1}}) {
    const Bytes file =
        test_support::GifWriter(width, height, {0xFF0000}).zero_image(0, 0, 65535, 65535).raw({0x3B}).bytes();
    limit_address_space(address_space_in_use() + (uint64_t{32} << 20));
    DecodedPicture picture;
    const DecodeError e = decode_picture(file.data(), file.size(), true, picture, kAvatar);
    limit_address_space(kThirtyTwoBitAddressSpace);
    EXPECT_EQ(e, DecodeError::None) << width << "x" << height;
    EXPECT_EQ(picture.image.width, width);
  }
}

// With the address space held to what is in use plus a margin, decodes run out of memory
// at every point of the way: in libheif, in dav1d, in libjpeg, in our own buffers. Each
// answer is the picture or OutOfMemory, and the process goes on.
TEST(HostilePictures, RunningOutInsideALibraryIsAnAnswer) {
  for (const char* name : {"avif/example.avif", "jpeg/rocket.jpg"}) {
    const Bytes file = read_file(name);
    int answered_out_of_memory = 0;
    for (uint64_t margin = 0; margin <= (uint64_t{48} << 20); margin += uint64_t{1} << 20) {
      limit_address_space(address_space_in_use() + margin);
      DecodedPicture picture;
      const DecodeError e = decode_picture(file.data(), file.size(), true, picture);
      limit_address_space(kThirtyTwoBitAddressSpace);
      EXPECT_TRUE(e == DecodeError::None || e == DecodeError::OutOfMemory)
          << name << " with " << (margin >> 20) << " MB to spare: " << int(e);
      answered_out_of_memory += e == DecodeError::OutOfMemory;
    }
    EXPECT_GT(answered_out_of_memory, 0) << name;
    // And with room again, the decode succeeds.
    DecodedPicture picture;
    EXPECT_EQ(decode_picture(file.data(), file.size(), true, picture), DecodeError::None) << name;
  }
}

// Under the program's own policy, an allocation the import's ledger refuses - in libheif's
// containers (plain new), in dav1d, in libjpeg, in the bitmap-data conversion's buffers -
// is an answer, not the end of the process, however little the ledger allows.
TEST(HostilePictures, WhatTheLedgerRefusesIsAnAnswer) {
  if (!allocations_counted()) GTEST_SKIP() << "this build counts no allocations (sanitizers)";
  const Bytes dib = test_dib::noise_v5(300, 200);
  auto convert = [&dib] {
    std::vector<uint8_t> file;
    return bitmap_data_to_file(dib.data(), dib.size(), true, file);
  };
  for (const char* name : {"avif/example.avif", "jpeg/rocket.jpg", "", "webp/lossless.webp"}) {
    const Bytes file = *name ? read_file(name) : Bytes();
    auto run = [&] {
      DecodedPicture picture;
      return *name ? decode_picture(file.data(), file.size(), true, picture, kAvatar) : convert();
    };
    int64_t peak = 0;
    {
      ImportLedger ledger;
      ASSERT_EQ(run(), DecodeError::None) << name;
      peak = ledger.figures().peak;
    }
    int answered_out_of_memory = 0;
    for (int eighths = 0; eighths < 8; ++eighths) {
      DecodeError e;
      {
        ImportLedger ledger(peak * eighths / 8);
        e = run();
      }
      EXPECT_EQ(e, DecodeError::OutOfMemory) << (*name ? name : "bitmap data") << " in " << eighths << "/8";
      answered_out_of_memory += e == DecodeError::OutOfMemory;
    }
    EXPECT_EQ(answered_out_of_memory, 8) << name;
  }
}

}  // namespace
}  // namespace kestrune
