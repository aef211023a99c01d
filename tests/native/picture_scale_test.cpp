// Decoding a JPEG no larger than its box draws it: the scale chosen for picture and box
// sizes and display modes, what the decoder then holds, and decoding while bytes arrive.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "tests/native/picture_reference.h"
#include "ui/picture/core/byte_stream.h"
#include "ui/picture/core/draw_target.h"
#include "ui/picture/core/picture_decoder.h"

namespace kestrune {
namespace {

using namespace test;

TEST(PictureScale, SmallestPowerOfTwoScaleKeepingFourTimesTheDrawnSize) {
  struct Case {
    int32_t pic_w, pic_h;
    DrawTarget target;
    int eighths;
  };
  const Case cases[] = {
      {8000, 6000, {1, 54, 56}, 1},   // a phone photo in the avatar box: 1000 x 750
      {8000, 6000, {0, 54, 56}, 8},   // natural size: every pixel may show
      {8000, 6000, {2, 54, 56}, 1},   // zoomed to fit: 54 x 40 drawn
      {640, 427, {2, 54, 56}, 4},     // fit: 54 x 36 drawn, needs 216 x 144
      {640, 427, {1, 54, 56}, 8},     // 320 x 214 would be 10 rows short of 4 x 56
      {1728, 1792, {1, 54, 56}, 1},   // exactly 4 x the box at 1/8
      {1727, 1791, {1, 54, 56}, 1},   // rounded up to 216 x 224
      {1720, 1780, {1, 54, 56}, 2},   // 215 x 223 at 1/8 would be short
      {900, 900, {1, 54, 56}, 2},     // 225 x 225; 3/8 is never chosen
      {100, 100, {1, 54, 56}, 8},     // no smaller scale keeps four times the box
      {54, 56, {1, 54, 56}, 8},       // no larger than the box
      {40, 300, {1, 54, 56}, 8},      // stretched wider than it is
      {1029, 588, {0, 952, 472}, 8},  // the background, at natural size
      {8000, 6000, {1, 0, 0}, 8},     // box not known yet
      {8000, 6000, {1, 952, 472}, 4},
      {8000, 6000, {1, 2000, 1600}, 8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(jpeg_scale_eighths(c.pic_w, c.pic_h, c.target), c.eighths)
        << c.pic_w << " x " << c.pic_h << " in " << c.target.box_width << " x " << c.target.box_height
        << " mode " << c.target.mode;
}

TEST(PictureScale, ScaledDecodeKeepsTheTrueSizeAndKnowsWhenItIsShort) {
  const Bytes file = read_file("jpeg/testorig.jpg");  // 227 x 149
  DecodedPicture small;
  ASSERT_EQ(decode_picture(file.data(), file.size(), false, small, DrawTarget{1, 8, 8}), DecodeError::None);
  EXPECT_EQ(small.width, 227);  // the layout goes by the picture, not by the pixels held
  EXPECT_EQ(small.height, 149);
  EXPECT_EQ(small.image.width, 57);  // 2/8: 38 rows are over four times 8, 1/8 (19 rows) is not
  EXPECT_EQ(small.image.height, 38);
  EXPECT_TRUE(small.reduced);
  EXPECT_TRUE(has_detail_for(small, DrawTarget{1, 8, 8}));
  EXPECT_TRUE(has_detail_for(small, DrawTarget{2, 14, 14}));   // fit: 14 x 9 drawn
  EXPECT_FALSE(has_detail_for(small, DrawTarget{1, 30, 20}));
  EXPECT_FALSE(has_detail_for(small, DrawTarget{0, 8, 8}));  // natural size needs all

  DecodedPicture full;
  ASSERT_EQ(decode_picture(file.data(), file.size(), false, full, DrawTarget{0, 20, 20}), DecodeError::None);
  EXPECT_EQ(full.image.width, 227);
  EXPECT_FALSE(full.reduced);
  EXPECT_TRUE(has_detail_for(full, DrawTarget{0, 20, 20}));
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// Bytes that arrive from another thread, a piece at a time, and may stop short.
class TrickleStream final : public ByteStream {
 public:
  TrickleStream(const test::Bytes& all, size_t stop_at) : all_(all), stop_at_(stop_at) {
    feeder_ = std::thread([this] {
      for (size_t at = 0; at < stop_at_;) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::lock_guard<std::mutex> hold(lock_);
        at = available_ = std::min(stop_at_, available_ + 997);
        arrived_.notify_all();
      }
      std::lock_guard<std::mutex> hold(lock_);
      ended_ = true;
      arrived_.notify_all();
    });
  }
  ~TrickleStream() override { feeder_.join(); }
  const uint8_t* data() const override { return all_.data(); }
  size_t available() const override {
    std::lock_guard<std::mutex> hold(lock_);
    return available_;
  }
  size_t wait_for_more(size_t have) override {
    std::unique_lock<std::mutex> hold(lock_);
    arrived_.wait(hold, [&] { return ended_ || available_ > have; });
    return available_;
  }
  bool finish(ByteSet&) override { return true; }

 private:
  const test::Bytes& all_;
  const size_t stop_at_;
  mutable std::mutex lock_;
  std::condition_variable arrived_;
  size_t available_ = 0;
  bool ended_ = false;
  std::thread feeder_;
};

// A JPEG decoded while its bytes still arrive is the same picture as one decoded whole; one
// whose bytes stop early is cut short like any truncated file.
TEST(PictureStream, DecodingKeepsPaceWithArrivingBytes) {
  for (const char* name : {"jpeg/testorig.jpg", "jpeg/testimgint.jpg", "jpeg/rocket.jpg", "png/basn2c08.png"}) {
    const test::Bytes file = test::read_file(name);
    DecodedPicture whole, streamed;
    ASSERT_EQ(decode_picture(file.data(), file.size(), false, whole, DrawTarget{1, 40, 40}), DecodeError::None);
    TrickleStream stream(file, file.size());
    ASSERT_EQ(decode_picture_stream(stream, false, streamed, DrawTarget{1, 40, 40}), DecodeError::None) << name;
    EXPECT_EQ(streamed.kind, whole.kind) << name;
    EXPECT_EQ(streamed.width, whole.width);
    EXPECT_EQ(streamed.height, whole.height);
    ASSERT_EQ(streamed.image.height, whole.image.height);
    ASSERT_EQ(streamed.image.stride, whole.image.stride);
    EXPECT_EQ(std::memcmp(streamed.image.pixels.get(), whole.image.pixels.get(), whole.image.stride * whole.image.height), 0)
        << name;
  }
  const test::Bytes file = test::read_file("jpeg/rocket.jpg");
  TrickleStream cut(file, file.size() / 2);
  DecodedPicture picture;
  EXPECT_EQ(decode_picture_stream(cut, false, picture), DecodeError::Truncated);
  EXPECT_TRUE(picture.image.empty());
}

}  // namespace
}  // namespace kestrune
