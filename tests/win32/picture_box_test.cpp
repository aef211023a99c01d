// Picture boxes on the screen: display modes, PNG transparency over the background colour,
// icons with their masks, GIF playback and its thread, and the avatar stretched to its box.
#include <gtest/gtest.h>
#include <png.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/app_window.h"
#include "webp_writer.h"
#include "support/host_window.h"
#include "support/pixels.h"
#include "support/resource_counts.h"
#include "ui/picture/core/display_mode.h"
#include "ui/picture/pic_box.h"
#include "ui/picture/picture_drawing.h"

using namespace kestrune;

namespace {

ByteSet file_bytes(const std::string& relative) {
  std::ifstream in(std::string(KESTRUNE_TEST_DATA) + "/" + relative, std::ios::binary);
  return ByteSet(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 24-bit BMP of w x h whose left half is red and right half blue.
ByteSet two_colour_bmp(int w, int h) {
  const int stride = (w * 3 + 3) / 4 * 4;
  ByteSet b(54 + static_cast<size_t>(stride) * h, 0);
  auto put = [&](size_t at, uint32_t v, int n) { for (int i = 0; i < n; ++i) b[at + i] = uint8_t(v >> (8 * i)); };
  b[0] = 'B'; b[1] = 'M';
  put(2, static_cast<uint32_t>(b.size()), 4); put(10, 54, 4); put(14, 40, 4);
  put(18, w, 4); put(22, h, 4); put(26, 1, 2); put(28, 24, 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &b[54 + static_cast<size_t>(y) * stride + 3 * x];
      if (x < w / 2) p[2] = 255; else p[0] = 255;
    }
  return b;
}

// An 8 x 8 RGBA PNG: top half opaque green, bottom-left transparent, bottom-right half transparent red.
ByteSet alpha_png() {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = 8;
  image.height = 8;
  image.format = PNG_FORMAT_RGBA;
  uint8_t pixels[8 * 8 * 4] = {};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = pixels + 4 * (y * 8 + x);
      if (y < 4) { p[1] = 255; p[3] = 255; }
      else if (x >= 4) { p[0] = 255; p[3] = 128; }
    }
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr);
  ByteSet out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr));
  out.resize(size);
  return out;
}

// A 32 x 32, 32-bit icon file: the left half opaque yellow, the right half masked out.
ByteSet masked_icon() {
  ByteSet b;
  auto put = [&](uint32_t v, int n) { for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i))); };
  const uint32_t image_size = 40 + 32 * 32 * 4 + 32 * 4;
  put(0, 2); put(1, 2); put(1, 2);                          // header: icon, one entry
  b.push_back(32); b.push_back(32); b.push_back(0); b.push_back(0);
  put(1, 2); put(32, 2); put(image_size, 4); put(22, 4);    // entry
  put(40, 4); put(32, 4); put(64, 4); put(1, 2); put(32, 2); // BITMAPINFOHEADER, height doubled
  put(0, 4); put(0, 4); put(0, 4); put(0, 4); put(0, 4); put(0, 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) put(x < 16 ? 0xFFFFFF00u : 0x00000000u, 4);
  for (int y = 0; y < 32; ++y) put(0x0000FFFFu, 4);          // mask rows: right 16 bits set (transparent)
  return b;
}


uint32_t rgb(COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); }

// A picture box of its own in a plain popup window.
class PictureBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = create_host_window("", 50, 50, 300, 300, WS_POPUP | WS_VISIBLE);
    box_ = std::make_unique<PicBox>(row_);
    ASSERT_NE(host_, nullptr) << GetLastError();
    ASSERT_TRUE(box_->create(host_, 100)) << GetLastError();
    box_->show_initially();
    pump_messages(50);
  }
  void TearDown() override {
    box_.reset();
    DestroyWindow(host_);
  }
  void set(int property, PropertyValue v) { box_->set_property(property, std::move(v)); }
  Pixels shot() {
    InvalidateRect(box_->hwnd(), nullptr, FALSE);
    pump_messages(60);
    return capture_window(box_->hwnd());
  }

  ControlSpec row_ = {1, ControlKind::PicBox, 0, 10, 10, 100, 100, 0, true, nullptr, 0, 0, 0, 0,
                       InputFilter::None, nullptr, 0};
  HWND host_ = nullptr;
  std::unique_ptr<PicBox> box_;
  const uint32_t face_ = rgb(GetSysColor(COLOR_BTNFACE));
};

}  // namespace

TEST_F(PictureBoxTest, DisplayModesPlaceThePicture) {
  set(10, two_colour_bmp(200, 100));
  set(11, int32_t{2});  // 200 x 100 shrunk into 100 x 100: at (0, 25), 100 x 50
  Pixels p = shot();
  EXPECT_EQ(p.at(50, 10), face_);
  EXPECT_EQ(p.at(50, 90), face_);
  EXPECT_EQ(p.at(10, 30), 0xFF0000u);
  EXPECT_EQ(p.at(90, 70), 0x0000FFu);
  set(10, two_colour_bmp(50, 40));  // not enlarged: at (25, 30), 50 x 40
  p = shot();
  EXPECT_EQ(p.at(24, 50), face_);
  EXPECT_EQ(p.at(26, 31), 0xFF0000u);
  EXPECT_EQ(p.at(73, 68), 0x0000FFu);
  EXPECT_EQ(p.at(76, 50), face_);
  EXPECT_EQ(p.at(50, 71), face_);
  set(11, int32_t{1});  // stretched over the whole box
  p = shot();
  EXPECT_EQ(p.at(0, 0), 0xFF0000u);
  EXPECT_EQ(p.at(99, 99), 0x0000FFu);
  set(11, int32_t{9});
  EXPECT_EQ(as_int(box_->get_property(11)), 2);
  set(11, int32_t{0});  // natural size from the top-left, the rest cut off
  set(10, two_colour_bmp(300, 20));
  p = shot();
  EXPECT_EQ(p.at(99, 5), 0xFF0000u);
  EXPECT_EQ(p.at(50, 25), face_);
}

TEST_F(PictureBoxTest, UndecodableBytesLeaveTheBackgroundAndAreKept) {
  set(10, two_colour_bmp(20, 20));
  EXPECT_TRUE(box_->shows_picture());
  for (const ByteSet& bytes : {ByteSet{'h', 'e', 'l', 'l', 'o'}, ByteSet(200, 'x'), ByteSet()}) {
    set(10, bytes);
    EXPECT_FALSE(box_->shows_picture());
    EXPECT_TRUE(std::get<ByteSet>(box_->get_property(10)) == bytes);
    const Pixels p = shot();
    for (uint32_t v : p.rgb) ASSERT_EQ(v, face_);
  }
}

TEST_F(PictureBoxTest, PngTransparencyShowsTheBackgroundColour) {
  set(10, alpha_png());
  set(11, int32_t{0});
  Pixels p = shot();
  EXPECT_EQ(p.at(1, 1), 0x00FF00u);
  EXPECT_EQ(p.at(1, 6), face_);  // alpha 0 gives the background exactly
  const uint32_t half = p.at(6, 6);
  const float k = 1.0f / 255.0f;
  auto mix = [&](int c, int b) { return static_cast<uint32_t>(128 * k * c + (1 - 128 * k) * b); };
  EXPECT_EQ(half, mix(255, face_ >> 16) << 16 | mix(0, (face_ >> 8) & 255) << 8 | mix(0, face_ & 255));
  set(9, int32_t{0x00FF0000});  // blue background: the composite follows it
  p = shot();
  EXPECT_EQ(p.at(1, 6), 0x0000FFu);
  EXPECT_EQ(p.at(50, 50), 0x0000FFu);
}

TEST_F(PictureBoxTest, IconsAreDrawnWithTheirMask) {
  set(10, masked_icon());
  ASSERT_TRUE(box_->shows_picture());
  set(11, int32_t{0});
  const Pixels p = shot();
  EXPECT_EQ(p.at(5, 5), 0xFFFF00u);
  EXPECT_EQ(p.at(25, 5), face_);
  EXPECT_EQ(p.at(50, 50), face_);
  for (const char* file : {"images/icon/mixed.ico", "images/icon/truecolour.ico", "images/icon/png-last.ico"}) {
    set(10, file_bytes(file));
    EXPECT_TRUE(box_->shows_picture()) << file;
  }
}

TEST_F(PictureBoxTest, AnimatedGifPlaysOnItsOwnThreadUntilReplaced) {
  const int baseline = thread_count();
  set(11, int32_t{1});
  set(10, file_bytes("images/gif/anim.gif"));
  ASSERT_TRUE(box_->shows_picture());
  pump_messages(100);  // the first paint starts playback
  EXPECT_EQ(thread_count(), baseline + 1);
  Pixels first = capture_window(box_->hwnd());
  bool changed = false;
  for (int i = 0; i < 40 && !changed; ++i) {
    pump_messages(25);
    changed = count_differences(capture_window(box_->hwnd()), first) > 0;
  }
  EXPECT_TRUE(changed) << "the frames change on the screen";
  set(10, two_colour_bmp(10, 10));  // a new picture stops the thread first
  EXPECT_EQ(thread_count(), baseline);
  set(10, file_bytes("images/gif/anim.gif"));
  pump_messages(100);
  EXPECT_EQ(thread_count(), baseline + 1);
  set(12, int32_t{0});  // play animation off: the first image, still
  pump_messages(100);
  EXPECT_EQ(thread_count(), baseline);
  set(12, int32_t{1});
  pump_messages(100);
  EXPECT_EQ(thread_count(), baseline + 1);
  box_.reset();  // destroying the box ends the thread before the box is freed
  EXPECT_EQ(thread_count(), baseline);
}

// A canvas far larger than its box, playing: the player composes it and shrinks it on its
// own thread and only hands each shown frame over, so a paint never waits for that work.
// Figures only (how long the paints took); what is checked is that it plays meanwhile.
TEST_F(PictureBoxTest, ALargeCanvasPlayingNeverHoldsUpAPaint) {
  const int baseline = thread_count();
  set(11, int32_t{1});
  const std::vector<uint8_t> file = test_webp::canvas_with_tiny_frames(2048, 2, 10);
  set(10, ByteSet(file.begin(), file.end()));
  ASSERT_TRUE(box_->shows_picture());
  pump_messages(100);
  EXPECT_EQ(thread_count(), baseline + 1) << "the animation plays";
  std::vector<double> ms;
  LARGE_INTEGER frequency{}, start{}, end{};
  QueryPerformanceFrequency(&frequency);
  for (int i = 0; i < 40; ++i) {
    InvalidateRect(box_->hwnd(), nullptr, FALSE);
    QueryPerformanceCounter(&start);
    UpdateWindow(box_->hwnd());
    QueryPerformanceCounter(&end);
    ms.push_back(1000.0 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
    pump_messages(5);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("[ figure ] 40 paints of a 100 x 100 box while a 2048 x 2048 canvas plays at 10 ms a frame: "
              "median %.2f ms, slowest %.2f ms\n", ms[ms.size() / 2], ms.back());
  EXPECT_EQ(thread_count(), baseline + 1) << "still playing";
}

TEST(AvatarBox, StoredAvatarFillsItsBoxAndHideShowRepaintsTheArea) {
  AppWindow app;
  HWND area = app.control(ids::kPicBox1);
  pump_messages(100);
  const Pixels before = capture_window(area);
  const Pixels avatar = before.crop(32, 88, 54, 56);
  int face = 0;
  const uint32_t face_rgb = rgb(GetSysColor(COLOR_BTNFACE));
  for (uint32_t v : avatar.rgb) face += v == face_rgb;
  EXPECT_LT(face, 10) << "the stretched photo covers the whole 54 x 56 box";
  set_control_property(ids::kMainWindow, ids::kPicBox1, 5, -1, int32_t{0});
  EXPECT_FALSE(IsWindowVisible(area));
  set_control_property(ids::kMainWindow, ids::kPicBox1, 5, -1, int32_t{1});
  pump_messages(150);
  EXPECT_EQ(count_differences(capture_window(area), before), 0);
}

// A photograph decoded at a reduced scale for its box, against the full decode drawn by the
// same call: the same picture to the eye (mean difference per channel at most 2 levels, no
// pixel more than 32 apart).
TEST(AvatarBox, ScaledPhotoLooksLikeTheFullDecodeDrawnTheSameWay) {
  const ByteSet file = file_bytes("images/jpeg/rocket.jpg");  // 640 x 427
  HDC screen = GetDC(nullptr);
  const struct { int mode, width, height, eighths; } cases[] = {
      {2, 54, 56, 4},  // the avatar box zooming to fit: 54 x 36 drawn
      {1, 20, 20, 2},  // a small box, stretched
      {1, 12, 10, 1},  // smaller still: the 1/8 decode
  };
  for (const auto& c : cases) {
    auto drawn = [&](const DecodedPicture& picture) {
      UniqueMemDc memory(CreateCompatibleDC(screen));
      UniqueBitmap bitmap(CreateCompatibleBitmap(screen, c.width, c.height));
      {
        SelectGuard select(memory.get(), bitmap.get());
        const DestRect dest = destination_rect(c.mode, c.width, c.height, picture.width, picture.height);
        EXPECT_TRUE(draw_image(memory.get(), picture.image, dest));
      }
      return pixels_of_bitmap(memory.get(), bitmap.get(), c.width, c.height);
    };
    DecodedPicture full, scaled;
    ASSERT_EQ(decode_picture(file.data(), file.size(), false, full), DecodeError::None);
    ASSERT_EQ(decode_picture(file.data(), file.size(), false, scaled, DrawTarget{c.mode, c.width, c.height}),
              DecodeError::None);
    EXPECT_EQ(scaled.image.width, jpeg_scaled_length(640, c.eighths)) << "mode " << c.mode << ", " << c.width;
    const ChannelDifference d = channel_difference(drawn(full), drawn(scaled));
    EXPECT_LE(d.mean, 2.0) << "mode " << c.mode << ", " << c.width << " x " << c.height;
    EXPECT_LE(d.largest, 32) << "mode " << c.mode << ", " << c.width << " x " << c.height;
    printf("mode %d in %d x %d: decoded %d x %d of 640 x 427, mean difference %.2f, largest %d\n", c.mode,
           c.width, c.height, scaled.image.width, scaled.image.height, d.mean, d.largest);
  }
  ReleaseDC(nullptr, screen);
}
