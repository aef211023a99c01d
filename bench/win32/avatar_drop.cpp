// The avatar benchmarks: a 48-megapixel photo dropped into 图片框2 beside libjpeg-turbo's
// bare decode of the same bytes (whole, and at 1/8, the floor that every scale pays for the
// entropy decoding), the paints holding it, the save of the picture area, and memory.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "actions/file_io.h"
#include "actions/snapshot.h"
#include "app/startup_steps.h"
#include "bench_modes.h"
#include "bench_window.h"
#include "figures.h"
#include "photo_like.h"
#include "support/pixels.h"  // pump_messages
#include "ui/control_numbers.h"
#include "ui/control_properties.h"

namespace ids = kestrune::ids;
namespace props = kestrune::props;

namespace bench {

namespace {

// 8000 x 6000 is 48,000,000 pixels, which is the 48 reported as avatar.megapixels; the quality
// goes straight to the photo-like JPEG maker.
constexpr int kWidth = 8000, kHeight = 6000, kQuality = 90;

// Prints one row for the stage and records the three Memory fields plus the sampled peak as
// figures under "memory.<stage>.", so the stage "avatar" gives "memory.avatar.peak_ws_mb" and
// three more keys of that form.
void print_memory(const char* stage, const Memory& m, double sampled_peak) {
  std::printf("%-14s peak working set %7.1f MB | peak pagefile %7.1f MB | pagefile now %7.1f MB | sampled peak %7.1f MB\n",
              stage, m.peak_working_set_mb, m.peak_pagefile_mb, m.pagefile_mb, sampled_peak);
  const std::string key = std::string("memory.") + stage;
  figure(key + ".peak_ws_mb", m.peak_working_set_mb);
  figure(key + ".peak_pagefile_mb", m.peak_pagefile_mb);
  figure(key + ".pagefile_mb", m.pagefile_mb);
  figure(key + ".sampled_peak_pagefile_mb", sampled_peak);
}

}  // namespace

// Only the generation is timed, not the write; returns 1 if the file cannot be written and 0
// otherwise. Sizes are reported in units of 1048576 bytes.
int make(const std::string& path) {
  const double start = now_ms();
  const std::vector<uint8_t> jpeg = make_photo_like_jpeg(kWidth, kHeight, kQuality);
  const double made = now_ms() - start;
  // write_file takes ByteSet pointers, so the vector's bytes are copied into a ByteSet first.
  const kestrune::ByteSet bytes(jpeg.begin(), jpeg.end());
  if (!kestrune::write_file(path, {&bytes})) {
    std::printf("cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("made %d x %d JPEG, quality %d: %.1f MB in %.0f ms -> %s\n", kWidth, kHeight, kQuality,
              bytes.size() / 1048576.0, made, path.c_str());
  figure("avatar.jpeg_mb", bytes.size() / 1048576.0, 2);
  // The width is widened to double before the multiply, so the product is taken in floating point.
  figure("avatar.megapixels", kWidth * static_cast<double>(kHeight) / 1e6, 0);
  return 0;
}

// Runs three benchmarks against one built main window, in order: eleven saves of the first picture
// box, then the rounds that alternate an avatar drop with bare libjpeg decodes, and five timed
// repaints of the second box after each drop. Returns 1 if the window cannot be built or the file
// cannot be read.
int time_all(const std::string& path, int rounds) {
  auto window = build_main_window();
  if (!window) {
    std::printf("the main window could not be built\n");
    return 1;
  }
  const HWND box1 = control(ids::kPicBox1), box2 = control(ids::kPicBox2);

  // The save of the picture area, with the stored layout.
  const std::string saved = temp_path("kestrune-bench-save.bmp");
  std::vector<double> save_ms, snap_ms;
  size_t saved_bytes = 0;
  // Eleven runs give an odd count, so the median is one actual run. A run whose snapshot is empty
  // or whose write fails is left out of both lists, and saved_bytes keeps the size of the last run
  // that succeeded.
  for (int i = 0; i < 11; ++i) {
    const double start = now_ms();
    const kestrune::ByteSet snapshot = kestrune::snapshot_window(box1);
    const double snapped = now_ms();
    const bool ok = !snapshot.empty() && kestrune::write_file(saved, {&snapshot});
    const double done = now_ms();
    if (!ok) continue;
    saved_bytes = snapshot.size();
    // Both times start from the same moment: snap_ms covers the snapshot alone, and save_ms covers
    // the snapshot plus the write.
    snap_ms.push_back(snapped - start);
    save_ms.push_back(done - start);
  }
  DeleteFileA(saved.c_str());
  std::printf("save (snapshot + write) ms: %s\n", list(save_ms).c_str());
  figure("save.median_ms", median(save_ms), 2);
  figure("save.snapshot_median_ms", median(snap_ms), 2);
  figure("save.bmp_kb", saved_bytes / 1024.0, 0);
  figure_text("save.runs_ms", list(save_ms));

  // The drop beside the bare decode, alternately.
  const kestrune::ByteSet stored_avatar = std::get<kestrune::ByteSet>(
      kestrune::get_control_property(ids::kMainWindow, ids::kPicBox2, props::kPicPicture));
  // The centre pixel under the stored avatar is the reference that each drop's centre pixel is
  // compared with, to show that the dropped picture really reached the screen.
  const COLORREF stored_centre = centre_pixel(box2);
  const kestrune::ByteSet jpeg = kestrune::read_file(path);
  if (jpeg.empty()) {
    std::printf("cannot read %s\n", path.c_str());
    return 1;
  }
  uint32_t checksum = 0;
  // One bare decode and one drop with restore are run first, so that neither is timed cold.
  libjpeg_decode_ms(jpeg, 1, checksum);  // warm-up of both, not counted
  drop_avatar(path);
  put_back(stored_avatar);

  std::vector<double> bare, eighth, total, read, decode, first_paint, area, paints;
  bool all_shown = true, changed = true;
  std::vector<double> paint_handler;
  int missed_paints = 0;
  watch_paints(box2);
  // In each round the order is swapped: for even i the bare decodes run at j == 0 and the drop at
  // j == 1, and for odd i the drop runs first. For example, i = 0 gives decode then drop, and i =
  // 1 gives drop then decode. Each round adds one entry to bare, eighth and the drop lists.
  for (int i = 0; i < rounds; ++i) {
    for (int j = 0; j < 2; ++j) {
      if ((i % 2 == 0) == (j == 0)) {
        // A decode that fails returns -1, and that -1 goes into the list as it is. The checksum
        // collects pixels from every decode.
        bare.push_back(libjpeg_decode_ms(jpeg, 1, checksum));
        eighth.push_back(libjpeg_decode_ms(jpeg, 8, checksum));
        continue;
      }
      const Drop d = drop_avatar(path);
      all_shown = all_shown && d.shown;
      // changed stays true only if every drop left the centre pixel different from the stored one.
      changed = changed && centre_pixel(box2) != stored_centre;
      total.push_back(d.total_ms);
      read.push_back(d.read_ms);
      decode.push_back(d.decode_ms);
      first_paint.push_back(d.paint_ms);
      // Five repaints per drop give 5 x rounds entries. paints times the whole RedrawWindow call;
      // paint_handler holds the box's own WM_PAINT time, as watched_proc records it.
      for (int k = 0; k < 5; ++k) {  // later paints of the box holding it
        const int before = g_paint_watch.count;
        const double start = now_ms();
        repaint_now(box2);
        paints.push_back(now_ms() - start);
        paint_handler.push_back(g_paint_watch.last_ms);
        // A repaint that did not deliver exactly one WM_PAINT to the watched procedure is counted
        // as missed. In that case paint_handler receives the previous last_ms value again.
        if (g_paint_watch.count != before + 1) ++missed_paints;
      }
      area.push_back(handler_area_repaint_ms());
      // The message queue is drained before the stored avatar is restored, so the next half-round
      // starts from the same picture and a settled window.
      pump_messages(50);
      put_back(stored_avatar);
    }
  }
  // The original window procedure is put back before the window is destroyed at the end.
  unwatch_paints(box2);
  std::printf("bare decode ms:   %s\n", list(bare).c_str());
  std::printf("bare 1/8 decode ms (the entropy-decoding floor): %s\n", list(eighth).c_str());
  std::printf("drop to paint ms: %s (read %s | decode %s | paint %s)\n", list(total).c_str(),
              list(read).c_str(), list(decode).c_str(), list(first_paint).c_str());
  std::printf("avatar shown after every drop: %s; centre pixel changed: %s (checksum %u)\n",
              all_shown ? "yes" : "NO", changed ? "yes" : "NO", checksum);
  figure("avatar.rounds", rounds, 0);
  figure("avatar.bare_median_ms", median(bare));
  figure("avatar.eighth_median_ms", median(eighth));
  figure("avatar.drop_median_ms", median(total));
  figure("avatar.read_median_ms", median(read));
  figure("avatar.decode_median_ms", median(decode));
  figure("avatar.first_paint_median_ms", median(first_paint));
  figure("avatar.paint_median_ms", median(paints), 2);
  figure("avatar.paint_handler_median_ms", median(paint_handler), 2);
  figure("avatar.paint_max_ms", *std::max_element(paints.begin(), paints.end()), 2);
  figure("avatar.missed_paints", missed_paints, 0);
  figure("avatar.area_repaint_median_ms", median(area), 2);
  figure_text("avatar.bare_runs_ms", list(bare));
  figure_text("avatar.drop_runs_ms", list(total));
  // "yes" only when every drop both reported the avatar shown and changed the centre pixel.
  figure_text("avatar.shown", all_shown && changed ? "yes" : "no");
  // After the window is destroyed, messages are pumped so its destruction is handled before
  // returning.
  window.reset();
  pump_messages(50);
  return 0;
}

// Takes memory at four stages: empty, with the start-up steps and window built, with the big
// avatar dropped, and with the stored avatar restored. Each take() gives the pagefile peak the
// sampler saw since the stage before.
int memory(const std::string& path) {
  Sampler sampler;
  // The short sleep lets the sampler thread take samples before the first stage is read.
  Sleep(20);
  print_memory("empty", memory_of(GetCurrentProcess()), sampler.take());
  // The program's own start-up steps first (its threads, OLE, GdiPlus), so that the figures
  // start from where the program stands when its window is up.
  size_t count = 0;
  // startup_steps fills count and returns the array of steps, which are run in array order.
  const kestrune::StartupStep* steps = kestrune::startup_steps(count);
  for (size_t i = 0; i < count; ++i) steps[i].run();
  auto window = build_main_window();
  if (!window) {
    std::printf("the main window could not be built\n");
    return 1;
  }
  print_memory("layout", memory_of(GetCurrentProcess()), sampler.take());
  // This pagefile value is the baseline for layout_again_delta_mb; a positive delta is memory that
  // restoring the small avatar did not give back.
  const double layout_mb = memory_of(GetCurrentProcess()).pagefile_mb;
  const kestrune::ByteSet stored_avatar = std::get<kestrune::ByteSet>(
      kestrune::get_control_property(ids::kMainWindow, ids::kPicBox2, props::kPicPicture));
  const Drop d = drop_avatar(path);
  // The area repaint and the 300 ms pump let the paints and queued work that follow the drop
  // finish before memory is read.
  handler_area_repaint_ms();
  pump_messages(300);
  print_memory("avatar", memory_of(GetCurrentProcess()), sampler.take());
  std::printf("avatar shown: %s\n", d.shown ? "yes" : "NO");
  // A small avatar replaces the big one: the memory goes back.
  put_back(stored_avatar);
  handler_area_repaint_ms();
  pump_messages(300);
  print_memory("small_again", memory_of(GetCurrentProcess()), sampler.take());
  figure("memory.file_mb", static_cast<double>(kestrune::read_file(path).size()) / 1048576.0);
  figure("memory.layout_again_delta_mb", memory_of(GetCurrentProcess()).pagefile_mb - layout_mb, 2);
  window.reset();
  pump_messages(50);
  // The start-up resources are released only after the window is gone and its messages have been
  // pumped.
  kestrune::release_startup_resources();
  return 0;
}

}  // namespace bench
