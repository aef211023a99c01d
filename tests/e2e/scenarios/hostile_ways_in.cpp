// Ways in that hold the window if it reads more than it must, driven from another process
// as a hostile or careless program would: a drag whose virtual-file list has 808,540
// entries (256 MB) and whose first file, 255 MB that are no picture, lies ahead of the
// picture; and Ctrl+V held down on a large picture, its repeats arriving while the first
// paste is imported. A thread sends the window WM_NULL all along: it must answer
// throughout; the program's private bytes are sampled too. Each prints its figures.
#include "scenarios.h"

#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "dropped_data.h"
#include "made_stream.h"
#include "scaffold.h"
#include "time_limits.h"

namespace e2e {

namespace {

using test_support::DroppedData;
using test_support::Offer;

double private_mb(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.PagefileUsage / 1048576.0 : 0;
}

// Asks the window for an answer (WM_NULL) every 20 ms from a thread of its own and keeps the
// longest wait; samples the program's private bytes beside it.
class AnswerWatch {
 public:
  AnswerWatch(HWND window, HANDLE process) : window_(window), process_(process), start_mb_(private_mb(process)) {
    thread_ = std::thread([this] {
      while (!stop_) {
        const DWORD asked = GetTickCount();
        DWORD_PTR result = 0;
        const bool answered = SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result) != 0;
        const DWORD waited = GetTickCount() - asked;
        longest_ms_ = std::max<DWORD>(longest_ms_, answered ? waited : 60000);
        peak_mb_ = std::max(peak_mb_.load(), private_mb(process_));
        Sleep(20);
      }
    });
  }
  ~AnswerWatch() { stop(); }
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  DWORD longest_ms() const { return longest_ms_; }
  double peak_above_start_mb() const { return peak_mb_ - start_mb_; }

 private:
  HWND window_;
  HANDLE process_;
  double start_mb_;
  std::atomic<bool> stop_{false};
  std::atomic<DWORD> longest_ms_{0};
  std::atomic<double> peak_mb_{0};
  std::thread thread_;
};

// The longest the window may take to answer: a pause a user hardly notices (the system
// calls a window "not responding" after five seconds).
DWORD answer_limit() { return test_support::time_limit(1500); }

CLIPFORMAT registered(const char* name) { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA(name)); }

}  // namespace

int scenario_drop_long_list(const std::string& exe, const std::string& data) {
  RunDir dir("long-list");
  Program p(start_copy(dir, exe));
  pass_welcome(p, false);
  DragSource drag;
  HWND pic = p.control(ids::kPicBox1), avatar = p.control(ids::kPicBox2);
  const std::string png_file = read_file(data + "\\halves.png");
  if (png_file.empty()) throw Failure("cannot read halves.png");
  const std::vector<char> png(png_file.begin(), png_file.end());
  const uint32_t entries = 808540;
  const uint64_t ahead = uint64_t{255} << 20;
  Offer first(registered(CFSTR_FILECONTENTS), {}, TYMED_ISTREAM, 0);
  first.make_stream = [ahead] { return new test_support::MadeStream(std::vector<char>(64, 'x'), ahead); };
  DroppedData* offered = DroppedData::offering({Offer(registered(CFSTR_FILEDESCRIPTORA), test_support::long_file_group_descriptor(entries, {ahead, png.size()})),
                                               first, Offer(registered(CFSTR_FILECONTENTS), png, TYMED_HGLOBAL, 1)});

  const ULONGLONG dropped = GetTickCount64();
  AnswerWatch watch(p.main_window(), p.process());
  drag.drop_data(offered, centre_on_screen(pic, 600, 300));
  // The list alone takes seconds to come over from this process under Wine (some 35 MB/s).
  HWND box = p.wait_message_box(60000);
  const ULONGLONG answered = GetTickCount64();
  const BoxInfo info = read_box(box);
  Image avatar_now;
  wait_until(
      [&] {
        avatar_now = capture_window(avatar);
        return avatar_mismatches(avatar_now, 0xFF0000, 0x0000FF, 0) == 0;
      },
      10000);
  close_box(box);
  if (!drag.wait_done(5000)) throw Failure("DoDragDrop did not return after the drop");
  watch.stop();
  std::printf("long list: %u entries (%.0f MB), a %.0f MB file ahead of the picture: box %llu ms after the drop "
              "began; the window's longest answer %lu ms; private bytes at most %.0f MB above the start\n",
              entries, (4 + double(entries) * sizeof(FILEDESCRIPTORA)) / 1048576.0, ahead / 1048576.0,
              static_cast<unsigned long long>(answered - dropped), static_cast<unsigned long>(watch.longest_ms()),
              watch.peak_above_start_mb());
  check_bytes(info.text, texts::kImportDone, "long list: box text");
  check(avatar_mismatches(avatar_now, 0xFF0000, 0x0000FF, 0) == 0,
        "long list: the avatar shows the picture after the list, top " + hex(avatar_now.at(27, 10)) + " bottom " +
            hex(avatar_now.at(27, 46)));
  check(watch.longest_ms() < answer_limit(), "long list: the window answers throughout (longest " +
                                                 std::to_string(watch.longest_ms()) + " ms)");
  // The list itself comes over as global memory (256 MB in this process while it is read);
  // neither a copy of it, nor its names, nor the file ahead are kept beside it.
  check(watch.peak_above_start_mb() < 400, "long list: the program holds no copy of the list or the file ahead");
  close_with_escape(p, p.main_window(), "on the main window");
  return 0;
}

int scenario_paste_held(const std::string& exe) {
  RunDir dir("paste-held");
  Program p(start_copy(dir, exe));
  pass_welcome(p, false);
  HWND avatar = p.control(ids::kPicBox2), edit = p.control(ids::kEdit1);
  // A picture whose import takes longer than a few repeats of the key: 4000 x 3000 bitmap
  // data (36 MB), turned into an image file and decoded on the import's thread.
  const uint32_t top = 0x00FF00, bottom = 0xFF00FF;
  set_clipboard({{CF_DIB, dib_halves(4000, 3000, top, bottom)}});
  click_at(centre_on_screen(edit));
  if (!wait_until([&] { return p.focus() == edit && GetForegroundWindow() == p.main_window(); }, 10000))
    throw Failure("entry box 1 did not take the focus");

  AnswerWatch watch(p.main_window(), p.process());
  const DWORD start = GetTickCount();
  DWORD boxed_after = 0;
  const int downs = hold_keys({VK_CONTROL}, 'V',
                              [&] {
                                if (!p.message_box()) return false;
                                boxed_after = GetTickCount() - start;
                                return true;
                              },
                              test_support::time_limit(20000));
  watch.stop();
  std::printf("held Ctrl+V: %d key-downs sent; the box %s; the window's longest answer %lu ms; private bytes at "
              "most %.0f MB above the start\n",
              downs, boxed_after ? ("came " + std::to_string(boxed_after) + " ms after the first").c_str()
                                 : "did not come while the key was held",
              static_cast<unsigned long>(watch.longest_ms()), watch.peak_above_start_mb());
  // Each repeat starting the import over would keep its box away until the key is let go.
  check(boxed_after != 0, "held Ctrl+V: the picture is imported while the key is still held");
  check(downs >= 4, "held Ctrl+V: the key repeated before the import was done (" + std::to_string(downs) + " key-downs)");
  HWND box = p.wait_message_box();
  Image now;
  wait_until(
      [&] {
        now = capture_window(avatar);
        return avatar_mismatches(now, top, bottom, 0) == 0;
      },
      10000);
  check_bytes(read_box(box).text, texts::kImportDone, "held Ctrl+V: box text");
  check(avatar_mismatches(now, top, bottom, 0) == 0,
        "held Ctrl+V: the avatar shows the picture, top " + hex(now.at(27, 10)) + " bottom " + hex(now.at(27, 46)));
  close_box(box);
  const bool second = wait_until([&] { return p.message_box() != nullptr; }, 2000);
  check(!second, "held Ctrl+V: one import, one box");
  if (second) close_box(p.message_box());
  check(watch.longest_ms() < answer_limit(), "held Ctrl+V: the window answers throughout (longest " +
                                                 std::to_string(watch.longest_ms()) + " ms)");
  check(window_text(edit).empty(), "held Ctrl+V: the entry box got nothing");
  close_with_escape(p, p.main_window(), "on the main window");
  return 0;
}

}  // namespace e2e
