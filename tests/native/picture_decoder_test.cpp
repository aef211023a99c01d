// The one entry point of every decoder: dispatch, refusal, truncation and the kept crashers.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>

#include "ui/picture/core/bmp_decoder.h"
#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/gif_decoder.h"
#include "ui/picture/core/pcx_decoder.h"
#include "ui/picture/core/picture_decoder.h"

#include "tests/native/picture_reference.h"

namespace kestrune {
namespace {

using namespace test;

// Data that ends before the first image is complete is not a picture, whatever the
// format; data that ends after it (a missing end marker, trailer or padding) is.
// The decoders of this program's own stop between rows (GIF: between sub-blocks) once the
// import that wants the picture is called off; the same bytes decode when nobody calls off.
TEST(PictureDecoder, OwnDecodersStopWhenTheImportIsCalledOff) {
  struct Case {
    const char* name;
    DecodeError (*decode)(const uint8_t*, size_t, Image&);
  };
  const Case cases[] = {
      {"bmp/bpp24.bmp", decode_bmp},
      {"pcx/colour256.pcx", decode_pcx},
      {"gif/fire.gif", [](const uint8_t* d, size_t n, Image& out) {
         bool animated = false;
         return decode_gif_still(d, n, out, animated);
       }},
  };
  for (const Case& c : cases) {
    const Bytes file = read_file(c.name);
    std::atomic<bool> called_off{true};
    CancelScope scope(called_off);
    Image image;
    EXPECT_NE(c.decode(file.data(), file.size(), image), DecodeError::None) << c.name;
    EXPECT_TRUE(image.empty()) << c.name;
    called_off = false;
    EXPECT_EQ(c.decode(file.data(), file.size(), image), DecodeError::None) << c.name;
  }
}

TEST(PictureDecoder, TruncatedPicturesAreNotDecoded) {
  struct Case {
    const char* file;
    size_t cut_from_end;  // bytes removed
    DecodeError expected;
  };
  const Case cases[] = {
      {"jpeg/testorig.jpg", 2, DecodeError::None},  // sequential, no end-of-image marker
      {"jpeg/testorig.jpg", 3, DecodeError::Truncated},
      {"jpeg/testorig.jpg", 3000, DecodeError::Truncated},
      {"jpeg/testimgint.jpg", 3, DecodeError::Truncated},  // progressive: read whole at start
      {"jpeg/testimgari.jpg", 3, DecodeError::Truncated},  // arithmetic coding
      {"bmp/v5-bpp8.bmp", 1000, DecodeError::Truncated},
      {"pcx/colour256.pcx", 1000, DecodeError::Truncated},  // in the pixels
      {"pcx/colour256.pcx", 100, DecodeError::Truncated},   // in the colour table
      {"gif/treescap-interlaced.gif", 1, DecodeError::None},  // no trailer
      {"gif/treescap-interlaced.gif", 3, DecodeError::Corrupt},
      {"png/basn3p02.png", 20, DecodeError::Truncated},
  };
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    Bytes file = read_file(c.file);
    ASSERT_GT(file.size(), c.cut_from_end) << c.file;
    file.resize(file.size() - c.cut_from_end);
    DecodedPicture pic;
    EXPECT_EQ(decode_picture(file.data(), file.size(), false, pic), c.expected)
        << c.file << " without its last " << c.cut_from_end << " bytes";
    EXPECT_EQ(pic.image.empty(), c.expected != DecodeError::None) << c.file;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(PictureDecoder, DispatchesByKind) {
  struct Case {
    const char* name;
    PictureKind kind;
    PixelFormat format;
    int32_t width, height;
    bool animated;
  };
  const Case cases[] = {
      {"bmp/bpp4.bmp", PictureKind::Bmp, PixelFormat::Bgr24, 37, 26, false},
      {"jpeg/testorig.jpg", PictureKind::Jpeg, PixelFormat::Bgr24, 227, 149, false},
      {"png/basn6a08.png", PictureKind::Png, PixelFormat::Bgra32, 32, 32, false},
      {"pcx/colour256.pcx", PictureKind::Pcx256, PixelFormat::Indexed8, 37, 26, false},
      {"pcx/mono.pcx", PictureKind::PcxMono, PixelFormat::Indexed8, 37, 26, false},
      {"gif/fire.gif", PictureKind::Gif, PixelFormat::Indexed8, 30, 60, true},
      {"gif/anim.gif", PictureKind::Gif, PixelFormat::Indexed8, 48, 32, true},
      {"gif/gifgrid.gif", PictureKind::Gif, PixelFormat::Indexed8, 100, 100, false},
  };
  for (const Case& c : cases) {
    const Bytes file = read_file(c.name);
    for (bool play : {true, false}) {
      DecodedPicture pic;
      ASSERT_EQ(decode_picture(file.data(), file.size(), play, pic), DecodeError::None) << c.name;
      EXPECT_EQ(pic.kind, c.kind) << c.name;
      EXPECT_EQ(pic.image.format, c.format) << c.name;
      EXPECT_EQ(pic.width, c.width) << c.name;
      EXPECT_EQ(pic.height, c.height) << c.name;
      EXPECT_EQ(pic.image.width, c.width) << c.name;
      EXPECT_EQ(pic.animated, c.animated && play) << c.name;
    }
  }
  const Bytes icon = read_file("icon/mixed.ico");
  DecodedPicture pic;
  ASSERT_EQ(decode_picture(icon.data(), icon.size(), true, pic), DecodeError::None);
  EXPECT_EQ(pic.kind, PictureKind::Icon);
  EXPECT_TRUE(pic.image.empty());
  EXPECT_EQ(pic.width, 32);
  EXPECT_EQ(pic.icon.bits_per_pixel, 4);
}

TEST(PictureDecoder, UnrecognisedOrRejectedBytesLeaveNothing) {
  const Bytes text = {'h', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd', '\n'};
  const Bytes rle = read_file("bmp/rle8.bmp");
  for (const Bytes* bytes : {&text, &rle}) {
    DecodedPicture pic;
    pic.kind = PictureKind::Png;
    EXPECT_NE(decode_picture(bytes->data(), bytes->size(), true, pic), DecodeError::None);
    EXPECT_EQ(pic.kind, PictureKind::Unknown);
    EXPECT_TRUE(pic.image.empty());
  }
  DecodedPicture pic;
  EXPECT_NE(decode_picture(nullptr, 0, true, pic), DecodeError::None);
  EXPECT_NE(decode_picture(text.data(), 7, true, pic), DecodeError::None);
}

// Every prefix of a small file of each kind decodes or fails, never reading past it
// (the sanitizer build catches that); a decoded prefix always has pixels.
TEST(PictureDecoder, EveryTruncationIsSafe) {
  for (const char* name : {"bmp/bpp4.bmp", "bmp/v5-bpp8.bmp", "jpeg/testorig.jpg",
                           "png/basn3p02.png", "pcx/mono.pcx", "pcx/colour256.pcx",
                           "icon/mixed.ico", "gif/treescap-interlaced.gif", "gif/anim.gif"}) {
    const Bytes file = read_file(name);
    testing::internal::CaptureStderr();
    for (size_t n = 0; n < file.size(); ++n) {
      // A copy of exactly n bytes, so that reading one byte more is an error.
      const std::unique_ptr<uint8_t[]> prefix(new uint8_t[n + 1]);
      std::memcpy(prefix.get(), file.data(), n);
      DecodedPicture pic;
      const DecodeError e = decode_picture(prefix.get(), n, true, pic);
      const bool icon = pic.kind == PictureKind::Icon || pic.kind == PictureKind::Cursor;
      EXPECT_EQ(pic.image.empty(), e != DecodeError::None || icon) << name << " cut to " << n;
      EXPECT_EQ(pic.kind == PictureKind::Unknown, e != DecodeError::None) << name << " cut to " << n;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
  }
}

TEST(PictureDecoder, CrashersFailCleanly) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(image_path("crashers"))) {
    if (entry.path().extension() == ".md") continue;
    const Bytes file = read_file("crashers/" + entry.path().filename().string());
    DecodedPicture pic;
    const DecodeError e = decode_picture(file.data(), file.size(), true, pic);
    EXPECT_EQ(pic.image.empty(), e != DecodeError::None) << entry.path();
  }
}

}  // namespace
}  // namespace kestrune
