/*
 * These helpers serve the benchmark modes: they build the real main window, find its controls,
 * force and time paints, decode a JPEG with bare libjpeg, drop one avatar through the picture box,
 * restore the stored avatar, and sample the pagefile peak on a thread. Paint timing subclasses a
 * single window: watch_paints installs watched_proc, which times each WM_PAINT into the global
 * g_paint_watch, and unwatch_paints puts the original procedure back. drop_avatar, put_back and
 * handler_area_repaint_ms act on the main window that build_main_window made, so that window must
 * exist when they are called.
 */
#include "bench_window.h"

#include <ole2.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "actions/file_io.h"
#include "figures.h"
#include "support/main_window_setup.h"
#include "support/pixels.h"  // pump_messages
#include "ui/control_numbers.h"
#include "ui/control_properties.h"
#include "ui/picture/pic_box.h"

namespace ids = kestrune::ids;
namespace props = kestrune::props;

namespace bench {

namespace {

// pub comes first, so cinfo->err, which points at pub, can be cast back to the whole struct to
// reach jump.
struct JumpError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};
// libjpeg's error_exit must not return, so it jumps back to the setjmp in libjpeg_decode_ms, which
// cleans up and returns -1.
void jump_on_error(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JumpError*>(cinfo->err)->jump, 1); }

// Only WM_PAINT is timed. count is raised after last_ms is set, so a caller that sees count go up
// by one knows last_ms belongs to that paint.
LRESULT CALLBACK watched_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_PAINT) return CallWindowProcA(g_paint_watch.original, w, msg, wp, lp);
  const double start = now_ms();
  const LRESULT result = CallWindowProcA(g_paint_watch.original, w, msg, wp, lp);
  g_paint_watch.last_ms = now_ms() - start;
  ++g_paint_watch.count;
  return result;
}

}  // namespace

std::unique_ptr<kestrune::MainWindow> build_main_window() {
  auto window = make_main_window_without_welcome();
  if (!build_and_settle(*window)) return nullptr;
  return window;
}

HWND control(uint32_t number) { return kestrune::window_handle(ids::kMainWindow, number); }

// RDW_UPDATENOW makes the paint happen inside this call, so a timer around it includes the
// WM_PAINT handling.
void repaint_now(HWND w) { RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

PaintWatch g_paint_watch;

// The returned time covers everything from creating the decompressor to destroying it, including
// the buffer allocation, but not the checksum. Any libjpeg error gives -1.
double libjpeg_decode_ms(const kestrune::ByteSet& bytes, unsigned scale_denom, uint32_t& checksum) {
  const double start = now_ms();
  jpeg_decompress_struct d;
  JumpError err;
  d.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = jump_on_error;
  // buffer is volatile so that, after a longjmp, the error path sees the pointer assigned after
  // setjmp. Before the malloc it is still null.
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
  // For example, an 8000 x 6000 photo at scale_denom 8 with three output components decodes to
  // 1000 x 750, with a stride of 3000 bytes and a 2,250,000-byte buffer.
  const size_t stride = static_cast<size_t>(d.output_width) * d.output_components;
  buffer = static_cast<uint8_t*>(std::malloc(stride * d.output_height));
  std::vector<JSAMPROW> rows(d.output_height);
  for (JDIMENSION y = 0; y < d.output_height; ++y) rows[y] = buffer + y * stride;
  // jpeg_read_scanlines may return fewer rows than asked for, so the loop continues from the
  // current output_scanline until every row is filled.
  while (d.output_scanline < d.output_height)
    jpeg_read_scanlines(&d, rows.data() + d.output_scanline, d.output_height - d.output_scanline);
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  const double elapsed = now_ms() - start;
  // The first, middle and last bytes are added in, so the decoded output is read. The uint32_t sum
  // wraps modulo 2^32.
  checksum += buffer[0] + buffer[stride * d.output_height / 2] + buffer[stride * d.output_height - 1];
  std::free(buffer);
  return elapsed;
}


// The previous procedure is kept in the one global, so only one window can be watched at a time.
void watch_paints(HWND w) {
  g_paint_watch.original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watched_proc)));
}
void unwatch_paints(HWND w) {
  SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_paint_watch.original));
}

COLORREF centre_pixel(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  HDC dc = GetDC(w);
  const COLORREF c = GetPixel(dc, r.right / 2, r.bottom / 2);
  ReleaseDC(w, dc);
  return c;
}


// shown is true only when the read reported no failure, the box was found, and the picture was
// actually replaced. On a read failure, the replace is skipped through short-circuit evaluation
// and decode_ms is near zero.
Drop drop_avatar(const std::string& path) {
  Drop d;
  const double start = now_ms();
  // As the drop handler does it: the file read on a thread while the JPEG decodes.
  kestrune::FileReader file(path);
  const double opened = now_ms();
  kestrune::PicBox* avatar = kestrune::picture_box(ids::kMainWindow, ids::kPicBox2);
  d.shown = file.failure() == kestrune::ReadFailure::None && avatar &&
            avatar->replace_picture_if_decodable(file) == kestrune::PictureReplacement::Replaced;
  const double decoded = now_ms();
  repaint_now(control(ids::kPicBox2));
  const double painted = now_ms();
  d.read_ms = opened - start;
  d.decode_ms = decoded - opened;
  d.paint_ms = painted - decoded;
  d.total_ms = painted - start;
  return d;
}

// Hiding and then showing the first picture box invalidates its area of the main window, and
// UpdateWindow paints that area at once, so the time covers both property sets and the paint.
double handler_area_repaint_ms() {
  const double start = now_ms();
  kestrune::set_control_property(ids::kMainWindow, ids::kPicBox1, props::kVisible, -1, int32_t{0});
  kestrune::set_control_property(ids::kMainWindow, ids::kPicBox1, props::kVisible, -1, int32_t{1});
  UpdateWindow(control(ids::kMainWindowSelf));
  return now_ms() - start;
}

// The stored bytes are copied into the property. The repaint and the 50 ms pump leave the box
// painted and the queue drained before the next measurement.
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

Sampler::Sampler() { thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr); }

// stop_ is set first and the thread is then waited for, so run never reads a Sampler that is being
// destroyed.
Sampler::~Sampler() {
  stop_ = true;
  if (thread_) {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
  }
}

// Polls about once a millisecond and keeps the largest pagefile figure seen.
DWORD WINAPI Sampler::run(void* p) {
  auto* s = static_cast<Sampler*>(p);
  while (!s->stop_) {
    const double now = memory_of(GetCurrentProcess()).pagefile_mb;
    if (now > s->max_pagefile_mb_) s->max_pagefile_mb_ = now;
    Sleep(1);
  }
  return 0;
}

// Returns the peak seen since the last take and resets the running maximum to the current value,
// so the next stage's peak starts from where memory stands now.
double Sampler::take() {
  const double m = max_pagefile_mb_;
  max_pagefile_mb_ = memory_of(GetCurrentProcess()).pagefile_mb;
  return m;
}

}  // namespace bench
