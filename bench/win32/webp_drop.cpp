// A 12-megapixel lossy WebP, as a browser saves a phone photo, dropped into 图片框2 beside
// libwebp's bare decode of the same bytes at the same (scaled) size.
#include <windows.h>

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include <webp/decode.h>
#include <webp/encode.h>

#include "actions/file_io.h"
#include "bench_modes.h"
#include "bench_window.h"
#include "figures.h"
#include "photo_like.h"
#include "support/pixels.h"  // pump_messages
#include "ui/control_numbers.h"
#include "ui/control_properties.h"
#include "ui/picture/core/draw_target.h"

namespace ids = kestrune::ids;
namespace props = kestrune::props;

namespace bench {

namespace {

// 4000 x 3000 is 12 megapixels; the quality goes to WebPEncodeRGB as its quality factor.
constexpr int kWidth = 4000, kHeight = 3000, kQuality = 90;

// libwebp alone at the size the avatar's decode asks for: BGR into a buffer of its own.
double libwebp_decode_ms(const kestrune::ByteSet& bytes, int32_t width, int32_t height, uint32_t& checksum) {
  // The time covers setting up the config and the decode, not the checksum or the freeing of the
  // buffer.
  const double start = now_ms();
  WebPDecoderConfig config;
  WebPInitDecoderConfig(&config);
  // With scaling on, libwebp decodes straight to the requested size rather than decoding in full
  // and shrinking afterwards.
  config.options.use_scaling = 1;
  config.options.scaled_width = width;
  config.options.scaled_height = height;
  // BGR output has three bytes per pixel and no alpha.
  config.output.colorspace = MODE_BGR;
  const bool ok = WebPDecode(bytes.data(), bytes.size(), &config) == VP8_STATUS_OK;
  const double elapsed = now_ms() - start;
  // The first and last output bytes go into the checksum so the decoded buffer is used; the rgba
  // member holds the output for RGB-family modes such as BGR.
  if (ok) checksum += config.output.u.RGBA.rgba[0] + config.output.u.RGBA.rgba[config.output.u.RGBA.size - 1];
  WebPFreeDecBuffer(&config.output);
  // A failed decode is reported as -1 ms rather than as a time.
  return ok ? elapsed : -1;
}

}  // namespace

// The time covers making the rows and encoding them, not the write; on success the file size and
// the megapixel count become figures.
int make_webp(const std::string& path) {
  const double start = now_ms();
  std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
  PhotoLike photo(kWidth, kHeight);
  // Each row takes kWidth * 3 = 12000 bytes, and row y starts at y * 12000; the same 12000 is the
  // stride given to the encoder.
  for (int y = 0; y < kHeight; ++y) photo.next_row(&rgb[size_t(y) * kWidth * 3]);
  uint8_t* coded = nullptr;
  // WebPEncodeRGB gives 0 on failure, which leaves bytes empty and takes the error path below; the
  // encoder's buffer is freed either way.
  const size_t size = WebPEncodeRGB(rgb.data(), kWidth, kHeight, kWidth * 3, kQuality, &coded);
  const kestrune::ByteSet bytes(coded, coded + size);
  WebPFree(coded);
  const double made = now_ms() - start;
  if (bytes.empty() || !kestrune::write_file(path, {&bytes})) {
    std::printf("cannot make or write %s\n", path.c_str());
    return 1;
  }
  std::printf("made %d x %d lossy WebP, quality %d: %.1f MB in %.0f ms -> %s\n", kWidth, kHeight, kQuality,
              bytes.size() / 1048576.0, made, path.c_str());
  figure("webp.mb", bytes.size() / 1048576.0, 2);
  figure("webp.megapixels", kWidth * static_cast<double>(kHeight) / 1e6, 0);
  return 0;
}

int time_webp(const std::string& path, int rounds) {
  auto window = build_main_window();
  if (!window) {
    std::printf("the main window could not be built\n");
    return 1;
  }
  const HWND box2 = control(ids::kPicBox2);
  // The avatar the box had before is kept so that put_back can restore it after each drop and
  // every round starts from the same box.
  const kestrune::ByteSet stored_avatar = std::get<kestrune::ByteSet>(
      kestrune::get_control_property(ids::kMainWindow, ids::kPicBox2, props::kPicPicture));
  const kestrune::ByteSet webp = kestrune::read_file(path);
  int width = 0, height = 0;
  // WebPGetInfo reads only the header's width and height, which the scale is chosen from.
  if (webp.empty() || !WebPGetInfo(webp.data(), webp.size(), &width, &height)) {
    std::printf("cannot read %s\n", path.c_str());
    return 1;
  }
  RECT client;
  GetClientRect(box2, &client);
  // A client rectangle starts at 0, 0, so right and bottom are the box's width and height.
  const kestrune::DrawTarget avatar{1, client.right, client.bottom};
  // The WebP is given the same scale rule the JPEG decoder uses for this box, so the bare decode
  // is asked for the size the avatar's decode would ask for.
  const int eighths = kestrune::jpeg_scale_eighths(width, height, avatar);
  const int32_t scaled_w = kestrune::jpeg_scaled_length(width, eighths);
  const int32_t scaled_h = kestrune::jpeg_scaled_length(height, eighths);
  uint32_t checksum = 0;
  // One bare decode and one drop before timing; neither result is recorded.
  libwebp_decode_ms(webp, scaled_w, scaled_h, checksum);  // warm-up of both, not counted
  drop_avatar(path);
  put_back(stored_avatar);

  std::vector<double> bare, total, decode, first_paint;
  bool all_shown = true;
  for (int i = 0; i < rounds; ++i) {
    for (int j = 0; j < 2; ++j) {
      // The order alternates so neither kind always runs first: round 0 takes the bare decode and
      // then the drop, round 1 the drop and then the bare decode.
      if ((i % 2 == 0) == (j == 0)) {
        bare.push_back(libwebp_decode_ms(webp, scaled_w, scaled_h, checksum));
        continue;
      }
      const Drop d = drop_avatar(path);
      all_shown = all_shown && d.shown;
      total.push_back(d.total_ms);
      decode.push_back(d.decode_ms);
      first_paint.push_back(d.paint_ms);
      // Pending messages are handled before the old avatar is put back, so the drop's paint is not
      // left queued into the next round.
      pump_messages(50);
      put_back(stored_avatar);
    }
  }
  std::printf("libwebp's bare decode at %d x %d (%d/8) ms: %s\n", scaled_w, scaled_h, eighths, list(bare).c_str());
  std::printf("drop to paint ms: %s (read+decode %s | paint %s); avatar shown every time: %s (checksum %u)\n",
              list(total).c_str(), list(decode).c_str(), list(first_paint).c_str(), all_shown ? "yes" : "NO",
              checksum);
  figure("webp.scaled_eighths", eighths, 0);
  // Medians are used for the figures, so a single slow round does not move them.
  figure("webp.bare_scaled_median_ms", median(bare));
  figure("webp.drop_median_ms", median(total));
  figure_text("webp.shown", all_shown ? "yes" : "no");
  // The window is destroyed first, then the messages it leaves behind are pumped.
  window.reset();
  pump_messages(50);
  return 0;
}

}  // namespace bench
