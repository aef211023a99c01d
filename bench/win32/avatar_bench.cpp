// The real main window built in this process, timed on what a large dropped photo costs:
//   bench_avatar make FILE     writes a photo-like 8000 x 6000 JPEG (quality 90) to FILE
//   bench_avatar time FILE     the drop (read, decode into 图片框2, paint) beside libjpeg-turbo's
//                              bare decode of the same bytes; paints holding it; the save
//   bench_avatar memory FILE   process memory with the stored layout and after the drop
//   bench_avatar phases        in a fresh process: where the start-up time goes, step by step
//   bench_avatar controls      in a fresh process: the window build's controls timed by kind
//   bench_avatar paint-options FILE   what-ifs for the first paint of a large picture
// Paths are Windows paths (Z:\...). Figures go to stdout as "@ key value" lines.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "actions/file_io.h"
#include "app/gdiplus_start.h"
#include "app/run_directory.h"
#include "actions/handlers.h"
#include "actions/snapshot.h"
#include "figures.h"
#include "support/main_window_setup.h"
#include "support/pixels.h"  // pump_messages
#include "synthetic_jpeg.h"
#include "ui/button.h"
#include "ui/control_numbers.h"
#include "ui/control_properties.h"
#include "ui/drop_target.h"
#include "ui/edit_box.h"
#include "ui/label.h"
#include "ui/layout_table.h"
#include "ui/overlay/trans_label.h"
#include "ui/main_window.h"
#include "ui/picture/pic_box.h"
#include "ui/picture/display_mode.h"
#include "ui/picture/picture_decoder.h"
#include "ui/picture/picture_drawing.h"

namespace ids = kestrune::ids;
namespace props = kestrune::props;

namespace {

constexpr int kWidth = 8000, kHeight = 6000, kQuality = 90;

// The main window as the program builds it, without the welcome box.
std::unique_ptr<kestrune::MainWindow> build_main_window() {
  auto window = make_main_window_without_welcome();
  if (!build_and_settle(*window)) return nullptr;
  return window;
}

HWND control(uint32_t number) { return kestrune::window_handle(ids::kMainWindow, number); }

// The paint of one window, done before this returns.
void repaint_now(HWND w) { RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

// Counts and times the WM_PAINT messages that 图片框2's own window procedure handles, so a
// figure can show that a repaint really painted.
struct PaintWatch {
  WNDPROC original = nullptr;
  int count = 0;
  double last_ms = 0;
};
PaintWatch g_paint_watch;

LRESULT CALLBACK watched_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_PAINT) return CallWindowProcA(g_paint_watch.original, w, msg, wp, lp);
  const double start = bench::now_ms();
  const LRESULT result = CallWindowProcA(g_paint_watch.original, w, msg, wp, lp);
  g_paint_watch.last_ms = bench::now_ms() - start;
  ++g_paint_watch.count;
  return result;
}

void watch_paints(HWND w) {
  g_paint_watch.original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watched_proc)));
}
void unwatch_paints(HWND w) {
  SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_paint_watch.original));
}

// The colour at the centre of a window as the screen shows it.
COLORREF centre_pixel(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  HDC dc = GetDC(w);
  const COLORREF c = GetPixel(dc, r.right / 2, r.bottom / 2);
  ReleaseDC(w, dc);
  return c;
}

// --- libjpeg-turbo alone --------------------------------------------------------------

struct JumpError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};
void jump_on_error(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JumpError*>(cinfo->err)->jump, 1); }

// libjpeg-turbo alone: default settings (scaled by 1/scale_denom), every scanline into one
// buffer; returns the time in ms (-1 on error).
double libjpeg_decode_ms(const kestrune::ByteSet& bytes, unsigned scale_denom, uint32_t& checksum) {
  const double start = bench::now_ms();
  jpeg_decompress_struct d;
  JumpError err;
  d.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = jump_on_error;
  uint8_t* volatile buffer = nullptr;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&d);
    std::free(buffer);
    return -1;
  }
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&d, TRUE);
  d.scale_num = 1;
  d.scale_denom = scale_denom;
  jpeg_start_decompress(&d);
  const size_t stride = static_cast<size_t>(d.output_width) * d.output_components;
  buffer = static_cast<uint8_t*>(std::malloc(stride * d.output_height));
  std::vector<JSAMPROW> rows(d.output_height);
  for (JDIMENSION y = 0; y < d.output_height; ++y) rows[y] = buffer + y * stride;
  while (d.output_scanline < d.output_height)
    jpeg_read_scanlines(&d, rows.data() + d.output_scanline, d.output_height - d.output_scanline);
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  const double elapsed = bench::now_ms() - start;
  checksum += buffer[0] + buffer[stride * d.output_height / 2] + buffer[stride * d.output_height - 1];
  std::free(buffer);
  return elapsed;
}

// --- the drop as the program does it ----------------------------------------------------

struct Drop {
  bool shown = false;
  double read_ms = 0, decode_ms = 0, paint_ms = 0, total_ms = 0;
};

// read_file + the picture set on 图片框2 + its repaint done.
Drop drop_avatar(const std::string& path) {
  Drop d;
  const double start = bench::now_ms();
  kestrune::ByteSet bytes = kestrune::read_file(path);
  const double read = bench::now_ms();
  d.shown = !bytes.empty() &&
            kestrune::picture_box(ids::kMainWindow, ids::kPicBox2)->replace_picture_if_decodable(std::move(bytes)) ==
                kestrune::PictureReplacement::Replaced;
  const double decoded = bench::now_ms();
  repaint_now(control(ids::kPicBox2));
  const double painted = bench::now_ms();
  d.read_ms = read - start;
  d.decode_ms = decoded - read;
  d.paint_ms = painted - decoded;
  d.total_ms = painted - start;
  return d;
}

// What the drop handler does after setting the picture: hide and show 图片框1, which
// repaints the whole picture area (done here at once instead of at the next message).
double handler_area_repaint_ms() {
  const double start = bench::now_ms();
  kestrune::set_control_property(ids::kMainWindow, ids::kPicBox1, props::kVisible, -1, int32_t{0});
  kestrune::set_control_property(ids::kMainWindow, ids::kPicBox1, props::kVisible, -1, int32_t{1});
  UpdateWindow(control(ids::kMainWindowSelf));
  return bench::now_ms() - start;
}

void put_back(const kestrune::ByteSet& stored_avatar) {
  kestrune::set_control_property(ids::kMainWindow, ids::kPicBox2, props::kPicPicture, -1,
                                 kestrune::ByteSet(stored_avatar));
  repaint_now(control(ids::kPicBox2));
  pump_messages(50);
}

std::string temp_path(const char* name) {
  char dir[MAX_PATH] = {};
  GetTempPathA(sizeof dir, dir);
  return std::string(dir) + name;
}

// --- modes -------------------------------------------------------------------------------

int make(const std::string& path) {
  const double start = bench::now_ms();
  const std::vector<uint8_t> jpeg = bench::make_photo_like_jpeg(kWidth, kHeight, kQuality);
  const double made = bench::now_ms() - start;
  const kestrune::ByteSet bytes(jpeg.begin(), jpeg.end());
  if (!kestrune::write_file(path, {&bytes})) {
    std::printf("cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("made %d x %d JPEG, quality %d: %.1f MB in %.0f ms -> %s\n", kWidth, kHeight, kQuality,
              bytes.size() / 1048576.0, made, path.c_str());
  bench::figure("avatar.jpeg_mb", bytes.size() / 1048576.0, 2);
  bench::figure("avatar.megapixels", kWidth * static_cast<double>(kHeight) / 1e6, 0);
  return 0;
}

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
  for (int i = 0; i < 11; ++i) {
    const double start = bench::now_ms();
    const kestrune::ByteSet snapshot = kestrune::snapshot_window(box1);
    const double snapped = bench::now_ms();
    const bool ok = !snapshot.empty() && kestrune::write_file(saved, {&snapshot});
    const double done = bench::now_ms();
    if (!ok) continue;
    saved_bytes = snapshot.size();
    snap_ms.push_back(snapped - start);
    save_ms.push_back(done - start);
  }
  DeleteFileA(saved.c_str());
  std::printf("save (snapshot + write) ms: %s\n", bench::list(save_ms).c_str());
  bench::figure("save.median_ms", bench::median(save_ms), 2);
  bench::figure("save.snapshot_median_ms", bench::median(snap_ms), 2);
  bench::figure("save.bmp_kb", saved_bytes / 1024.0, 0);
  bench::figure_text("save.runs_ms", bench::list(save_ms));

  // The drop beside the bare decode, alternately.
  const kestrune::ByteSet stored_avatar = std::get<kestrune::ByteSet>(
      kestrune::get_control_property(ids::kMainWindow, ids::kPicBox2, props::kPicPicture));
  const COLORREF stored_centre = centre_pixel(box2);
  const kestrune::ByteSet jpeg = kestrune::read_file(path);
  if (jpeg.empty()) {
    std::printf("cannot read %s\n", path.c_str());
    return 1;
  }
  uint32_t checksum = 0;
  libjpeg_decode_ms(jpeg, 1, checksum);  // warm-up of both, not counted
  drop_avatar(path);
  put_back(stored_avatar);

  std::vector<double> bare, total, read, decode, first_paint, area, paints;
  bool all_shown = true, changed = true;
  std::vector<double> paint_handler;
  int missed_paints = 0;
  watch_paints(box2);
  for (int i = 0; i < rounds; ++i) {
    for (int j = 0; j < 2; ++j) {
      if ((i % 2 == 0) == (j == 0)) {
        bare.push_back(libjpeg_decode_ms(jpeg, 1, checksum));
        continue;
      }
      const Drop d = drop_avatar(path);
      all_shown = all_shown && d.shown;
      changed = changed && centre_pixel(box2) != stored_centre;
      total.push_back(d.total_ms);
      read.push_back(d.read_ms);
      decode.push_back(d.decode_ms);
      first_paint.push_back(d.paint_ms);
      for (int k = 0; k < 5; ++k) {  // later paints of the box holding it
        const int before = g_paint_watch.count;
        const double start = bench::now_ms();
        repaint_now(box2);
        paints.push_back(bench::now_ms() - start);
        paint_handler.push_back(g_paint_watch.last_ms);
        if (g_paint_watch.count != before + 1) ++missed_paints;
      }
      area.push_back(handler_area_repaint_ms());
      pump_messages(50);
      put_back(stored_avatar);
    }
  }
  unwatch_paints(box2);
  std::printf("bare decode ms:   %s\n", bench::list(bare).c_str());
  std::printf("drop to paint ms: %s (read %s | decode %s | paint %s)\n", bench::list(total).c_str(),
              bench::list(read).c_str(), bench::list(decode).c_str(), bench::list(first_paint).c_str());
  std::printf("avatar shown after every drop: %s; centre pixel changed: %s (checksum %u)\n",
              all_shown ? "yes" : "NO", changed ? "yes" : "NO", checksum);
  bench::figure("avatar.rounds", rounds, 0);
  bench::figure("avatar.bare_median_ms", bench::median(bare));
  bench::figure("avatar.drop_median_ms", bench::median(total));
  bench::figure("avatar.read_median_ms", bench::median(read));
  bench::figure("avatar.decode_median_ms", bench::median(decode));
  bench::figure("avatar.first_paint_median_ms", bench::median(first_paint));
  bench::figure("avatar.paint_median_ms", bench::median(paints), 2);
  bench::figure("avatar.paint_handler_median_ms", bench::median(paint_handler), 2);
  bench::figure("avatar.paint_max_ms", *std::max_element(paints.begin(), paints.end()), 2);
  bench::figure("avatar.missed_paints", missed_paints, 0);
  bench::figure("avatar.area_repaint_median_ms", bench::median(area), 2);
  bench::figure_text("avatar.bare_runs_ms", bench::list(bare));
  bench::figure_text("avatar.drop_runs_ms", bench::list(total));
  bench::figure_text("avatar.shown", all_shown && changed ? "yes" : "no");
  window.reset();
  pump_messages(50);
  return 0;
}

// Samples the process's private bytes every millisecond: under Wine the "peak" counter of
// GetProcessMemoryInfo may only be the current value.
struct Sampler {
  std::atomic<bool> stop{false};
  std::atomic<double> max_pagefile_mb{0};
  HANDLE thread = nullptr;
  static DWORD WINAPI run(void* p) {
    auto* s = static_cast<Sampler*>(p);
    while (!s->stop) {
      const double now = bench::memory_of(GetCurrentProcess()).pagefile_mb;
      if (now > s->max_pagefile_mb) s->max_pagefile_mb = now;
      Sleep(1);
    }
    return 0;
  }
  void start() { thread = CreateThread(nullptr, 0, run, this, 0, nullptr); }
  double take() {
    const double m = max_pagefile_mb;
    max_pagefile_mb = bench::memory_of(GetCurrentProcess()).pagefile_mb;
    return m;
  }
  ~Sampler() {
    stop = true;
    if (thread) {
      WaitForSingleObject(thread, INFINITE);
      CloseHandle(thread);
    }
  }
};

void print_memory(const char* stage, const bench::Memory& m, double sampled_peak) {
  std::printf("%-14s peak working set %7.1f MB | peak pagefile %7.1f MB | pagefile now %7.1f MB | sampled peak %7.1f MB\n",
              stage, m.peak_working_set_mb, m.peak_pagefile_mb, m.pagefile_mb, sampled_peak);
  const std::string key = std::string("memory.") + stage;
  bench::figure(key + ".peak_ws_mb", m.peak_working_set_mb);
  bench::figure(key + ".peak_pagefile_mb", m.peak_pagefile_mb);
  bench::figure(key + ".pagefile_mb", m.pagefile_mb);
  bench::figure(key + ".sampled_peak_pagefile_mb", sampled_peak);
}

int memory(const std::string& path) {
  Sampler sampler;
  sampler.start();
  Sleep(20);
  print_memory("empty", bench::memory_of(GetCurrentProcess()), sampler.take());
  auto window = build_main_window();
  if (!window) {
    std::printf("the main window could not be built\n");
    return 1;
  }
  print_memory("layout", bench::memory_of(GetCurrentProcess()), sampler.take());
  const Drop d = drop_avatar(path);
  handler_area_repaint_ms();
  pump_messages(300);
  print_memory("avatar", bench::memory_of(GetCurrentProcess()), sampler.take());
  std::printf("avatar shown: %s\n", d.shown ? "yes" : "NO");
  window.reset();
  pump_messages(50);
  return 0;
}

// The steps of the program's start-up up to the point where it shows the welcome box, in
// the order run_application takes them, timed in a fresh process.
int phases() {
  const double ole_start = bench::now_ms();
  OleInitialize(nullptr);
  const double ole = bench::now_ms();
  kestrune::record_run_directory();
  kestrune::start_gdiplus();
  const double gdiplus = bench::now_ms();
  // The drop target's helper object, which the window build creates: its first creation
  // here, so that the window figure below no longer contains it.
  IUnknown* helper = nullptr;
  CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                   reinterpret_cast<void**>(&helper));
  if (helper) helper->Release();
  const double helper_done = bench::now_ms();
  double at_welcome = 0;
  kestrune::MainWindowEvents events;
  events.created = [&at_welcome] { at_welcome = bench::now_ms(); };
  auto window = std::make_unique<kestrune::MainWindow>(events);
  const bool built = window->build();
  const double shown = bench::now_ms();
  // The stored pictures decoded once more (code and data warm now).
  double decode_ms[2] = {};
  const char* names[2] = {"BACKGROUND_PNG", "AVATAR_PNG"};
  for (int i = 0; i < 2; ++i) {
    HRSRC found = FindResourceA(nullptr, names[i], MAKEINTRESOURCEA(10));
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    if (!bytes) continue;
    kestrune::DecodedPicture picture;
    const double start = bench::now_ms();
    kestrune::decode_picture(bytes, SizeofResource(nullptr, found), true, picture);
    decode_ms[i] = bench::now_ms() - start;
  }
  std::printf("start-up steps (ms):\n"
              "  OleInitialize %.1f | GdiPlus load + GdiplusStartup %.1f | drag-and-drop helper object %.1f\n"
              "  window and controls to the welcome point %.1f"
              " | show + first paint %.1f\n  decode of the stored background %.1f, avatar %.1f (warm)%s\n",
              ole - ole_start, gdiplus - ole, helper_done - gdiplus, at_welcome - helper_done, shown - at_welcome, decode_ms[0],
              decode_ms[1], built ? "" : " (window not built)");
  bench::figure("phases.ole_ms", ole - ole_start);
  bench::figure("phases.gdiplus_ms", gdiplus - ole);
  bench::figure("phases.helper_ms", helper_done - gdiplus);
  bench::figure("phases.window_ms", at_welcome - helper_done);
  bench::figure("phases.show_ms", shown - at_welcome);
  bench::figure("phases.decode_background_ms", decode_ms[0]);
  bench::figure("phases.decode_avatar_ms", decode_ms[1]);
  window.reset();
  OleUninitialize();
  return 0;
}

// The window build taken apart, in a fresh process after the same OLE and GdiPlus start-up:
// each control of the layout created in order under a plain parent, timed by kind, and the
// main window's icons loaded as the real build loads them.
int controls() {
  OleInitialize(nullptr);
  kestrune::record_run_directory();
  kestrune::start_gdiplus();
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "KestruneBenchParent";
  RegisterClassA(&wc);
  double start = bench::now_ms();
  HWND parent = CreateWindowExA(0, wc.lpszClassName, "bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                960, 583, nullptr, nullptr, wc.hInstance, nullptr);
  const double parent_ms = bench::now_ms() - start;
  start = bench::now_ms();
  const char* icon = kestrune::main_window_spec().icon;
  HANDLE big = LoadImageA(wc.hInstance, icon, IMAGE_ICON, 32, 32, 0);
  HANDLE small = LoadImageA(wc.hInstance, icon, IMAGE_ICON, 16, 16, 0);
  const double icons_ms = bench::now_ms() - start;
  const char* kinds[] = {"Button", "EditBox", "Label", "TransLabel", "PicBox", "DropTarget"};
  double by_kind[6] = {};
  int count[6] = {};
  std::vector<std::unique_ptr<kestrune::Control>> made;
  const double all_start = bench::now_ms();
  for (const kestrune::ControlSpec& row : kestrune::layout_controls()) {
    std::unique_ptr<kestrune::Control> c;
    switch (row.kind) {
      case kestrune::ControlKind::Button: c = std::make_unique<kestrune::Button>(row); break;
      case kestrune::ControlKind::EditBox: c = std::make_unique<kestrune::EditBox>(row); break;
      case kestrune::ControlKind::Label: c = std::make_unique<kestrune::Label>(row); break;
      case kestrune::ControlKind::TransLabel: c = std::make_unique<kestrune::TransLabel>(row); break;
      case kestrune::ControlKind::PicBox: c = std::make_unique<kestrune::PicBox>(row); break;
      case kestrune::ControlKind::DropTarget: c = std::make_unique<kestrune::DropTarget>(row); break;
    }
    const double t = bench::now_ms();
    c->create(parent, kestrune::child_window_id(row.number));
    const int k = static_cast<int>(row.kind);
    by_kind[k] += bench::now_ms() - t;
    ++count[k];
    made.push_back(std::move(c));
  }
  const double all_ms = bench::now_ms() - all_start;
  std::printf("window build taken apart (ms): parent window %.1f | icons %.1f | all controls %.1f\n  ", parent_ms,
              icons_ms, all_ms);
  for (int k = 0; k < 6; ++k) std::printf("%s x%d %.1f%s", kinds[k], count[k], by_kind[k], k < 5 ? " | " : "\n");
  for (int k = 0; k < 6; ++k) bench::figure(std::string("controls.") + kinds[k] + "_ms", by_kind[k]);
  bench::figure("controls.parent_ms", parent_ms);
  bench::figure("controls.icons_ms", icons_ms);
  bench::figure("controls.all_ms", all_ms);
  made.clear();
  DestroyWindow(parent);
  if (big) DestroyIcon(static_cast<HICON>(big));
  if (small) DestroyIcon(static_cast<HICON>(small));
  OleUninitialize();
  return 0;
}

// Averages each fx x fy block of a 24-bit picture into one pixel: a what-if for painting a
// picture much larger than its box (not the program's code).
kestrune::Image reduce_by_blocks(const kestrune::Image& in, int fx, int fy) {
  kestrune::Image out;
  out.format = kestrune::PixelFormat::Bgr24;
  out.width = in.width / fx;
  out.height = in.height / fy;
  out.stride = (static_cast<size_t>(out.width) * 3 + 3) & ~size_t{3};
  out.pixels.reset(new uint8_t[out.stride * out.height]);
  std::vector<uint32_t> sums(static_cast<size_t>(out.width) * 3);
  const uint32_t area = static_cast<uint32_t>(fx * fy);
  for (int oy = 0; oy < out.height; ++oy) {
    std::fill(sums.begin(), sums.end(), 0u);
    for (int y = oy * fy; y < (oy + 1) * fy; ++y) {
      const uint8_t* p = in.row(y);
      for (int ox = 0; ox < out.width; ++ox) {
        uint32_t b = 0, g = 0, r = 0;
        for (int x = 0; x < fx; ++x, p += 3) {
          b += p[0];
          g += p[1];
          r += p[2];
        }
        sums[ox * 3] += b;
        sums[ox * 3 + 1] += g;
        sums[ox * 3 + 2] += r;
      }
    }
    uint8_t* q = out.row(oy);
    for (size_t i = 0; i < sums.size(); ++i) q[i] = static_cast<uint8_t>((sums[i] + area / 2) / area);
  }
  return out;
}

// What the first paint of 图片框2 costs with the 48 MP picture, as the box paints it
// (draw_image into a bitmap like its cache) and with the picture first reduced by blocks;
// and libjpeg-turbo's decode scaled by 1/8 (DCT scaling), another way to a small picture.
int paint_options(const std::string& path) {
  const kestrune::ByteSet bytes = kestrune::read_file(path);
  kestrune::DecodedPicture picture;
  if (bytes.empty() || kestrune::decode_picture(bytes.data(), bytes.size(), true, picture) != kestrune::DecodeError::None) {
    std::printf("cannot decode %s\n", path.c_str());
    return 1;
  }
  const kestrune::ControlSpec* row = kestrune::find_control_spec(ids::kPicBox2);
  const int w = row->width, h = row->height;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const kestrune::DestRect dest = kestrune::destination_rect(row->display_mode, w, h, picture.width, picture.height);
  std::vector<double> as_now, reduce, reduced_draw, scaled_decode;
  for (int i = 0; i < 3; ++i) {
    double t = bench::now_ms();
    kestrune::draw_image(memory, picture.image, dest);
    as_now.push_back(bench::now_ms() - t);
    t = bench::now_ms();
    const int fx = std::max(1, picture.width / (2 * dest.width)), fy = std::max(1, picture.height / (2 * dest.height));
    const kestrune::Image small = reduce_by_blocks(picture.image, fx, fy);
    const double reduced = bench::now_ms();
    kestrune::draw_image(memory, small, dest);
    reduce.push_back(reduced - t);
    reduced_draw.push_back(bench::now_ms() - reduced);
  }
  uint32_t checksum = 0;
  for (int i = 0; i < 3; ++i) scaled_decode.push_back(libjpeg_decode_ms(bytes, 8, checksum));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  std::printf("paint of the %dx%d picture into %dx%d (ms): as the box draws it %s | reduced by blocks first: reduce %s + draw %s\n"
              "libjpeg-turbo decode at 1/8 scale (ms): %s\n",
              picture.width, picture.height, dest.width, dest.height, bench::list(as_now).c_str(), bench::list(reduce).c_str(),
              bench::list(reduced_draw).c_str(), bench::list(scaled_decode).c_str());
  bench::figure("whatif.draw_full_ms", bench::median(as_now));
  bench::figure("whatif.reduce_ms", bench::median(reduce));
  bench::figure("whatif.draw_reduced_ms", bench::median(reduced_draw), 2);
  bench::figure("whatif.decode_eighth_ms", bench::median(scaled_decode));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc >= 2 && std::string(argv[1]) == "phases") return phases();
  if (argc >= 2 && std::string(argv[1]) == "controls") return controls();
  if (argc < 3) {
    std::printf("usage: bench_avatar make|time|memory FILE [ROUNDS] | bench_avatar phases\n");
    return 2;
  }
  const std::string mode = argv[1], path = argv[2];
  if (mode == "make") return make(path);
  OleInitialize(nullptr);
  int result = 2;
  if (mode == "time") result = time_all(path, argc > 3 ? std::max(1, std::atoi(argv[3])) : 5);
  else if (mode == "memory") result = memory(path);
  else if (mode == "paint-options") result = paint_options(path);
  OleUninitialize();
  return result;
}
