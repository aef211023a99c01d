// Stopping a player whose thread is decoding a large frame: the frame's decoding gives up
// at its next block of codes, so replacing the picture or closing does not wait for it.
// The time stop() took is printed, not judged.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <vector>

#include "tests/reference/gif_writer.h"
#include "ui/picture/animation_player.h"

using namespace kestrune;

namespace {

// The box the player paints into: a plain window of the box's size, never shown.
struct BoxWindow {
  HWND hwnd = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 54, 56, nullptr, nullptr, GetModuleHandleA(nullptr),
                              nullptr);
  BoxWindow() = default;
  BoxWindow(const BoxWindow&) = delete;
  BoxWindow& operator=(const BoxWindow&) = delete;
  ~BoxWindow() {
    if (hwnd) DestroyWindow(hwnd);
  }
};

}  // namespace

TEST(AnimationStop, StopEndsAFrameBeingDecoded) {
  // Two frames of 3000 x 3000 in plain codes: each takes a while to decode.
  std::vector<uint8_t> indices(size_t{3000} * 3000);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t((i * 7 + i / 3000) % 4);
  const std::vector<uint8_t> gif = test_support::GifWriter(3000, 3000, {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00})
                                       .gce(0, false, 10, 0)
                                       .image(0, 0, 3000, 3000, indices)
                                       .gce(0, false, 10, 0)
                                       .image(0, 0, 3000, 3000, indices)
                                       .raw({0x3B})
                                       .bytes();
  BoxWindow box;
  ASSERT_NE(box.hwnd, nullptr);
  for (DWORD after_ms : {30, 300}) {
    AnimationPlayer player(box.hwnd, PictureKind::Gif, gif.data(), gif.size(), RGB(255, 255, 255), 1);
    const ULONGLONG started = GetTickCount64();
    player.start();
    ASSERT_TRUE(player.started());
    Sleep(after_ms);
    const ULONGLONG stopping = GetTickCount64();
    player.stop();
    const ULONGLONG stopped = GetTickCount64();
    EXPECT_FALSE(player.started());
    std::printf("[ figures  ] GIF player (3000 x 3000 frames): stop() took %llu ms, %llu ms after the start\n",
                static_cast<unsigned long long>(stopped - stopping),
                static_cast<unsigned long long>(stopping - started));
  }
}
