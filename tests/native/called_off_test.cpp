// Called off means stopped: each long stage of an import, and a playback round, is started
// on a thread of its own, called off while it works, and must end with the called-off
// answer. How long it took to stop is printed, never judged: a slow machine is no fault.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "actions/bitmap_data.h"
#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/gif_animation.h"
#include "ui/picture/core/jpeg_decoder.h"
#include "ui/picture/core/picture_decoder.h"

#include "tests/common/avif_writer.h"
#include "tests/common/dib_writer.h"
#include "tests/common/jpeg_writer.h"
#include "tests/native/picture_reference.h"
#include "tests/reference/gif_writer.h"

namespace kestrune {
namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs `stage` (true when it was called off) under a CancelScope on a thread of its own,
// calls it off `after` into its work, and says how long it went on.
void expect_stops(const char* what, const std::function<bool()>& stage, std::chrono::milliseconds after) {
  std::atomic<bool> called_off{false};
  std::atomic<bool> ended{false};
  bool stopped = false;
  Clock::time_point end_time;
  const Clock::time_point start = Clock::now();
  std::thread worker([&] {
    CancelScope scope(called_off);
    stopped = stage();
    end_time = Clock::now();
    ended = true;
  });
  std::this_thread::sleep_for(after);
  const Clock::time_point call_off = Clock::now();
  called_off = true;
  const bool ended_before = ended;
  worker.join();
  if (ended_before) {
    std::printf("[ figures  ] %s: done in %.1f ms, before it was called off\n", what, ms_between(start, end_time));
    return;
  }
  std::printf("[ figures  ] %s: stopped %.1f ms after it was called off (%.1f ms into its work)\n", what,
              ms_between(call_off, end_time), ms_between(start, call_off));
  EXPECT_TRUE(stopped) << what << ": it went on to the end";
}

// How long the stage takes when nobody calls it off: what a stage without checks would
// make the next import wait.
std::chrono::milliseconds time_whole(const char* what, const std::function<bool()>& stage) {
  const Clock::time_point start = Clock::now();
  stage();
  const double ms = ms_between(start, Clock::now());
  std::printf("[ figures  ] %s: %.1f ms when not called off\n", what, ms);
  return std::chrono::milliseconds(static_cast<long long>(ms));
}

std::vector<uint8_t> halves_jpeg(int width, int height, test_jpeg::Scans scans) {
  return test_jpeg::encode(width, height, 75, scans, [&](unsigned y, uint8_t* row) {
    for (int x = 0; x < width; ++x) {
      row[size_t(x) * 3] = uint8_t(x * 255 / width);
      row[size_t(x) * 3 + 1] = uint8_t(y < unsigned(height) / 2 ? 200 : 30);
      row[size_t(x) * 3 + 2] = uint8_t((x / 97 + y / 89) % 2 ? 220 : 20);
    }
  });
}

// A grid of 32 x 32 references to one small tile: libheif decodes each reference on its own.
std::vector<uint8_t> many_tiled_avif() {
  const test_avif::Coded coded = test_avif::coded_of(test::read_file("avif/rgb.avif"));
  test_avif::Item tile;
  tile.data = coded.obus;
  tile.properties = {test_avif::ispe(coded.width, coded.height), test_avif::av1c(coded.av1c)};
  test_avif::Item grid;
  grid.type = "grid";
  grid.data = test_avif::grid(32, 32, 32 * coded.width, 32 * coded.height);
  grid.in_idat = true;
  grid.properties = {test_avif::ispe(32 * coded.width, 32 * coded.height)};
  grid.dimg = std::vector<uint32_t>(32 * 32, 2);
  const test::Bytes file = test_avif::file({grid, tile});
  return std::vector<uint8_t>(file.begin(), file.end());
}

TEST(CalledOff, EachStageStopsWithTheCalledOffAnswer) {
  const DrawTarget avatar{1, 54, 56};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::function<bool(const std::vector<uint8_t>&)> stage;
  };
  auto jpeg = [&](const std::vector<uint8_t>& file) {
    Image image;
    int32_t w = 0, h = 0;
    return decode_jpeg_for(file.data(), file.size(), avatar, image, w, h) == DecodeError::Unreadable &&
           image.empty();
  };
  auto bitmap_data = [](bool keep_alpha) {
    return [keep_alpha](const std::vector<uint8_t>& dib) {
      std::vector<uint8_t> file;
      return bitmap_data_to_file(dib.data(), dib.size(), keep_alpha, file) == DecodeError::Unreadable &&
             file.empty();
    };
  };
  auto gif_still = [](const std::vector<uint8_t>& file) {
    DecodedPicture picture;
    return decode_picture(file.data(), file.size(), false, picture) == DecodeError::Unreadable;
  };
  auto picture = [](const std::vector<uint8_t>& file) {
    DecodedPicture decoded;
    return decode_picture(file.data(), file.size(), false, decoded) == DecodeError::Unreadable;
  };
  auto gif_round = [](const std::vector<uint8_t>& file) {
    GifAnimation animation;
    if (!animation.open(file.data(), file.size(), 0)) return true;  // called off while opening
    return !animation.advance();  // the frame gives up: the round ends
  };
  const std::vector<uint32_t> colours = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00};
  // A frame of plain codes (not the longest strings): its decoding takes time per pixel.
  std::vector<uint8_t> indices(size_t{3000} * 3000);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t((i * 7 + i / 3000) % 4);
  const std::vector<uint8_t> big_gif = test_support::GifWriter(3000, 3000, colours)
                                           .image(0, 0, 3000, 3000, indices)
                                           .gce(0, false, 10, 0)
                                           .image(0, 0, 1, 1, {1})
                                           .raw({0x3B})
                                           .bytes();
  const Case cases[] = {
      {"progressive 12000 x 8400 JPEG for the avatar", halves_jpeg(12000, 8400, test_jpeg::Scans::Progressive),
       jpeg},
      {"baseline 12000 x 8400 JPEG for the avatar", halves_jpeg(12000, 8400, test_jpeg::Scans::Baseline), jpeg},
      {"bitmap data 2500 x 2500 with alpha to PNG", test_dib::noise_v5(2500, 2500), bitmap_data(true)},
      {"bitmap data 2500 x 2500 to BMP", test_dib::noise_v5(2500, 2500), bitmap_data(false)},
      {"GIF still 3000 x 3000", big_gif, gif_still},
      {"AVIF grid of 32 x 32 tiles", many_tiled_avif(), picture},
      {"GIF playback round 3000 x 3000", big_gif, gif_round},
  };
  for (const Case& c : cases) {
    const std::chrono::milliseconds whole = time_whole(c.what, [&] { return c.stage(c.bytes); });
    // Early, and well into the work (a playback round's last step, putting the frame on the
    // canvas, is not called off).
    for (auto after : {whole / 10, whole / 3}) {
      SCOPED_TRACE(after.count());
      expect_stops(c.what, [&] { return c.stage(c.bytes); }, after);
    }
  }
}

}  // namespace
}  // namespace kestrune
