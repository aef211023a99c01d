// WebP through libwebp: stills against dwebp's decode of the same files, the scaled decode
// against libwebp's own, animations against the same animation as GIF and against
// libwebp's animation decoder, cut and oversized files.
#include <gtest/gtest.h>

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/gif_animation.h"
#include "ui/picture/core/image_limits.h"
#include "ui/picture/core/picture_decoder.h"
#include "ui/picture/core/png_composite.h"
#include "ui/picture/core/webp_animation.h"
#include "ui/picture/core/webp_decoder.h"

#include "tests/native/picture_reference.h"

namespace kestrune {
namespace {

using namespace test;

constexpr uint32_t kBackground = 0x00336699;  // COLORREF: red 0x99, green 0x66, blue 0x33

DecodedPicture decode_file(const std::string& name, bool play = true, const DrawTarget& target = DrawTarget{}) {
  const Bytes file = read_file(name);
  DecodedPicture out;
  EXPECT_EQ(decode_picture(file.data(), file.size(), play, out, target), DecodeError::None) << name;
  return out;
}

// libwebp's own one-call decode of `file`, at the size `picture` was decoded at.
Reference libwebp_decode(const Bytes& file, const DecodedPicture& picture) {
  Reference ref;
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return ref;
  if (picture.reduced) {
    config.options.use_scaling = 1;
    config.options.scaled_width = picture.image.width;
    config.options.scaled_height = picture.image.height;
  }
  config.output.colorspace = MODE_RGBA;
  if (WebPDecode(file.data(), file.size(), &config) != VP8_STATUS_OK) return ref;
  ref.width = config.output.width;
  ref.height = config.output.height;
  ref.rgba.assign(config.output.u.RGBA.rgba, config.output.u.RGBA.rgba + config.output.u.RGBA.size);
  WebPFreeDecBuffer(&config.output);
  return ref;
}

TEST(PictureWebp, StillsMatchDwebp) {
  struct Case {
    const char* name;
    bool alpha;
  };
  const Case cases[] = {
      {"lossy", false},        {"lossless", false},       {"alpha-lossy", true},
      {"alpha-lossless", true}, {"lossy-alpha-tiny", true},
  };
  for (const Case& c : cases) {
    const std::string base = std::string("webp/") + c.name;
    const DecodedPicture picture = decode_file(base + ".webp");
    EXPECT_EQ(picture.kind, PictureKind::Webp) << c.name;
    EXPECT_FALSE(picture.animated) << c.name;
    EXPECT_FALSE(picture.reduced) << c.name;
    EXPECT_EQ(picture.image.format, c.alpha ? PixelFormat::Bgra32 : PixelFormat::Bgr24) << c.name;
    EXPECT_EQ(picture.width, picture.image.width);
    EXPECT_EQ(max_difference(picture.image, pam_reference(read_file(base + ".pam")), Channels::ColourAndAlpha), 0)
        << c.name;
  }
}

// The avatar's decode: no more pixels than the box shows (at the JPEG path's scales), the
// same pixels as libwebp's own scaled decode, the layout still at the full size.
TEST(PictureWebp, ScaledDecodeIsLibwebpsOwn) {
  const Bytes file = read_file("webp/lossless.webp");  // 96 x 63
  const DrawTarget box{2, 10, 10};
  DecodedPicture picture;
  ASSERT_EQ(decode_picture(file.data(), file.size(), true, picture, box), DecodeError::None);
  EXPECT_TRUE(picture.reduced);
  EXPECT_EQ(picture.width, 96);
  EXPECT_EQ(picture.height, 63);
  const int eighths = jpeg_scale_eighths(96, 63, box);
  ASSERT_LT(eighths, 8);
  ASSERT_EQ(picture.image.width, jpeg_scaled_length(96, eighths));
  ASSERT_EQ(picture.image.height, jpeg_scaled_length(63, eighths));
  EXPECT_TRUE(has_detail_for(picture, box));
  EXPECT_FALSE(has_detail_for(picture, DrawTarget{0, 96, 63}));

  EXPECT_EQ(max_difference(picture.image, libwebp_decode(file, picture), Channels::Colour), 0);
}

// "" when equal, else where and how the first pixel differs.
std::string difference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, int width) {
  if (got.size() != want.size()) return "sizes differ";
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i]) {
      char text[96];
      std::snprintf(text, sizeof text, "at %d,%d: %08X, want %08X", int(i % width), int(i / width), got[i], want[i]);
      return text;
    }
  return "";
}

std::vector<uint32_t> canvas_pixels(const Image& canvas) {
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < canvas.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(canvas.row(y));
    out.insert(out.end(), row, row + canvas.width);
  }
  return out;
}

// The GIF fixture's frames and the same frames as a lossless WebP animation (gif2webp):
// offsets, transparency and disposal 1, 2 and 3 must come out alike, for two rounds.
TEST(PictureWebp, AnimationPlaysLikeTheSameGif) {
  const Bytes gif = read_file("webp/anim-source.gif");
  const Bytes webp = read_file("webp/anim-from-gif.webp");
  GifAnimation expected;
  WebpAnimation animation;
  ASSERT_TRUE(expected.open(gif.data(), gif.size(), kBackground));
  ASSERT_TRUE(animation.open(webp.data(), webp.size(), kBackground));
  EXPECT_EQ(difference(canvas_pixels(animation.canvas()), canvas_pixels(expected.canvas()), 48), "");
  const int gif_delays[] = {70, kZeroDelayMs, 120, 30, 30, 30};
  const int webp_delays[] = {70, 100, 120, 30, 30, 30};  // gif2webp writes a GIF's delay 0 as 100 ms
  for (int step = 0; step < 12; ++step) {
    ASSERT_TRUE(expected.advance());
    ASSERT_TRUE(animation.advance()) << step;
    EXPECT_EQ(difference(canvas_pixels(animation.canvas()), canvas_pixels(expected.canvas()), 48), "")
        << "frame " << step;
    EXPECT_EQ(expected.delay_ms(), gif_delays[step % 6]);
    EXPECT_EQ(animation.delay_ms(), webp_delays[step % 6]) << step;
  }
  // The still is the first frame's canvas, and moves only when animation is asked for.
  const DecodedPicture still = decode_file("webp/anim-from-gif.webp", false);
  EXPECT_FALSE(still.animated);
  EXPECT_TRUE(decode_file("webp/anim-from-gif.webp", true).animated);
  ASSERT_EQ(still.image.format, PixelFormat::Bgra32);
  Image composed;
  ASSERT_TRUE(composite_on_background(still.image, kBackground, composed));
  GifAnimation first;
  ASSERT_TRUE(first.open(gif.data(), gif.size(), kBackground));
  ASSERT_TRUE(first.advance());
  for (int32_t y = 0; y < composed.height; ++y)
    for (int32_t x = 0; x < composed.width; ++x) {
      const uint32_t want = reinterpret_cast<const uint32_t*>(first.canvas().row(y))[x] & 0xFFFFFF;
      const uint32_t got = reinterpret_cast<const uint32_t*>(composed.row(y))[x] & 0xFFFFFF;
      ASSERT_EQ(got, want) << x << "," << y;
    }
}

// libwebp's animation decoder on the same file, composed on the background as PNG alpha is.
std::vector<std::vector<uint32_t>> reference_frames(const Bytes& file, std::vector<int>& durations, uint32_t& loops) {
  WebPData data{file.data(), file.size()};
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  options.color_mode = MODE_BGRA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);
  loops = info.loop_count;
  std::vector<std::vector<uint32_t>> frames;
  int previous = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    uint8_t* pixels;
    int timestamp;
    WebPAnimDecoderGetNext(decoder, &pixels, &timestamp);
    Image canvas;
    allocate_image(canvas, PixelFormat::Bgra32, info.canvas_width, info.canvas_height);
    std::memcpy(canvas.pixels.get(), pixels, size_t(info.canvas_width) * info.canvas_height * 4);
    composite_on_background_in_place(canvas, kBackground);
    std::vector<uint32_t> frame = canvas_pixels(canvas);
    for (uint32_t& p : frame) p |= 0xFF000000;
    frames.push_back(frame);
    durations.push_back(timestamp - previous);
    previous = timestamp;
  }
  WebPAnimDecoderDelete(decoder);
  return frames;
}

// Real animations: the loop count is kept (then playback ends on the last frame), every
// frame is libwebp's own composition (lossy and lossless frames, blending on and off,
// disposal to the background) put on the box's colour, timed by the frames' durations;
// alike whether later rounds come from the kept frames or are decoded again.
TEST(PictureWebp, AnimationFramesTimingAndLoops) {
  for (const char* name : {"webp/anim-loop3.webp", "webp/anim-mixed.webp"})
    for (const size_t cache : {kWebpFrameCacheBytes, size_t{0}}) {
      const Bytes file = read_file(name);
      std::vector<int> durations;
      uint32_t loops = 0;
      const auto frames = reference_frames(file, durations, loops);
      ASSERT_GT(frames.size(), 1u) << name;
      ASSERT_GT(loops, 1u) << name;
      WebpAnimation animation(cache);
      ASSERT_TRUE(animation.open(file.data(), file.size(), kBackground));
      for (uint32_t loop = 0; loop < loops; ++loop)
        for (size_t i = 0; i < frames.size(); ++i) {
          ASSERT_TRUE(animation.advance()) << name << " loop " << loop << " frame " << i;
          EXPECT_EQ(difference(canvas_pixels(animation.canvas()), frames[i], animation.width()), "")
              << name << " frame " << i;
          EXPECT_EQ(animation.delay_ms(), durations[i]) << name << " frame " << i;
          EXPECT_EQ(animation.playing_from_memory(), loop > 0 && cache > 0) << name << " loop " << loop;
        }
      EXPECT_FALSE(animation.advance()) << name;
      EXPECT_EQ(difference(canvas_pixels(animation.canvas()), frames.back(), animation.width()), "") << name;
    }
  // anim-mixed by eye: the first frame is disposed to the background, so the second shows
  // the box's colour where it does not reach; the third is an opaque red-to-blue gradient.
  const Bytes file = read_file("webp/anim-mixed.webp");
  WebpAnimation animation;
  ASSERT_TRUE(animation.open(file.data(), file.size(), kBackground));
  ASSERT_TRUE(animation.advance());
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(animation.canvas().row(0))[0], 0xFF2050A0u);
  EXPECT_EQ(animation.delay_ms(), 80);
  ASSERT_TRUE(animation.advance());
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(animation.canvas().row(0))[0], 0xFF996633u);
  ASSERT_TRUE(animation.advance());
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(animation.canvas().row(0))[0], 0xFFFF0000u);
  EXPECT_EQ(animation.delay_ms(), 30);
}

// Noise: nothing for the encoder to squeeze, so the file spans several of the pieces the
// still decoder hands to libwebp.
Bytes noise_webp(int width, int height, bool lossless) {
  std::vector<uint8_t> rgb(size_t(width) * height * 3);
  uint32_t seed = 12345;
  for (uint8_t& v : rgb) v = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
  uint8_t* encoded = nullptr;
  const size_t size = lossless ? WebPEncodeLosslessRGB(rgb.data(), width, height, width * 3, &encoded)
                               : WebPEncodeRGB(rgb.data(), width, height, width * 3, 95.f, &encoded);
  Bytes file(encoded, encoded + size);
  WebPFree(encoded);
  return file;
}

// Large stills are decoded a piece at a time, so that a called-off import stops between
// pieces: the pixels are the one-call decode's, full size and scaled, and the last piece
// of a cut file still says it is cut.
TEST(PictureWebp, LargeStillsDecodeInPiecesAsInOneCall) {
  for (bool lossless : {false, true}) {
    const Bytes file = noise_webp(640, 400, lossless);
    ASSERT_GT(file.size(), size_t{3} << 16) << lossless;
    for (const DrawTarget& target : {DrawTarget{}, DrawTarget{2, 54, 56}}) {
      DecodedPicture picture;
      ASSERT_EQ(decode_picture(file.data(), file.size(), true, picture, target), DecodeError::None);
      EXPECT_EQ(max_difference(picture.image, libwebp_decode(file, picture), Channels::Colour), 0)
          << lossless << " " << target.box_width;
    }
    DecodedPicture cut;
    EXPECT_EQ(decode_picture(file.data(), file.size() - 100, true, cut), DecodeError::Truncated) << lossless;

    // Called off: libwebp is given no piece, and the import gets nothing.
    std::atomic<bool> called_off{true};
    CancelScope scope(called_off);
    WebpStill still;
    EXPECT_EQ(decode_webp_for(file.data(), file.size(), DrawTarget{}, still), DecodeError::Unreadable);
    EXPECT_TRUE(still.image.empty());
  }
}

TEST(PictureWebp, CutAndOversizedFilesAreRefused) {
  for (const char* name : {"webp/cut-lossy.webp", "webp/cut-lossless.webp", "webp/cut-anim-loop3.webp"}) {
    const Bytes file = read_file(name);
    DecodedPicture out;
    EXPECT_EQ(decode_picture(file.data(), file.size(), true, out), DecodeError::Truncated) << name;
    EXPECT_TRUE(out.image.empty());
    WebpAnimation animation;
    EXPECT_FALSE(animation.open(file.data(), file.size(), kBackground)) << name;
  }
  // Every cut of a small file fails cleanly or decodes (a cut in the RIFF padding).
  const Bytes whole = read_file("webp/anim-mixed.webp");
  for (size_t size = 0; size < whole.size(); ++size) {
    DecodedPicture out;
    EXPECT_NE(decode_picture(whole.data(), size, true, out), DecodeError::None) << size;
  }
  // A lossless header asking for 16384 x 16384 (768 MB as 24-bit): refused before any
  // pixel is decoded.
  Bytes big = read_file("webp/lossless.webp");
  ASSERT_EQ(std::memcmp(&big[12], "VP8L", 4), 0);
  const uint32_t sides = 16383u | 16383u << 14;  // width - 1 and height - 1, 14 bits each
  big[21] = uint8_t(sides);
  big[22] = uint8_t(sides >> 8);
  big[23] = uint8_t(sides >> 16);
  big[24] = uint8_t((big[24] & 0xF0) | (sides >> 24 & 0x0F));
  DecodedPicture out;
  EXPECT_EQ(decode_picture(big.data(), big.size(), true, out), DecodeError::TooLarge);
}

}  // namespace
}  // namespace kestrune
