// Helpers for driving a running Kestrune.exe from another process: starting it in a
// directory of its own, bounded waits, message boxes, focus, typing and pixel captures.
// Every wait has a deadline; a scenario that cannot go on throws Failure.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Checks print one line each; failed ones are counted and the scenario goes on.
void check(bool ok, const std::string& what);
void check_bytes(const std::string& actual, const std::string& expected, const std::string& what);
int failures();
std::string printable(const std::string& bytes);  // code page 936 text as UTF-8, else \xNN escapes

// Child-window ids of the main window's controls (created in control-number order).
namespace ids {
constexpr int kPicBox1 = 100, kTransLabel5 = 110, kEdit1 = 120, kButton1 = 130, kTransLabel6 = 140,
              kEdit2 = 150, kPicBox2 = 160, kTransLabel1 = 170, kTransLabel2 = 180, kTransLabel4 = 190,
              kTransLabel3 = 200, kTransLabel7 = 210, kTransLabel8 = 220, kEdit3 = 230, kEdit4 = 240,
              kDropObject1 = 250, kButton2 = 260, kLabel1 = 270, kButton3 = 280, kButton4 = 290;
}

// Runs the driver's GUI threads and the programs it starts on a desktop of their own, so
// windows of other programs on the shared desktop neither cover ours nor catch our input.
// Threads that make windows call join_own_desktop() first.
bool use_own_desktop(const std::string& name);
const std::string& own_desktop_name();
void join_own_desktop();

// Polls until pred() is true, at most `ms` milliseconds; false on timeout.
bool wait_until(const std::function<bool()>& pred, DWORD ms);

// A directory made for one scenario, removed with everything in it unless kept.
class RunDir {
 public:
  explicit RunDir(const std::string& name);
  ~RunDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "\\" + name; }
  void keep() { keep_ = true; }

 private:
  std::string path_;
  bool keep_ = false;
};

// The program under test, started from its copy in a RunDir; killed if still running at the end.
class Program {
 public:
  explicit Program(const std::string& exe);
  explicit Program(const std::wstring& exe);  // a path that code page 936 cannot spell
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  DWORD pid() const { return pi_.dwProcessId; }
  HANDLE process() const { return pi_.hProcess; }
  bool running() const;
  // Waits for the process to end; returns its exit code, throws on timeout.
  DWORD wait_exit(DWORD ms);
  void kill();

  // The main window (class WTWindow) of this process, or null.
  HWND main_window() const;
  HWND control(int id) const;  // children of 图片框1 are looked up under it
  DWORD gui_thread() const;
  HWND focus() const;

  // The first visible message box of this process, or null.
  HWND message_box() const;
  // Waits for a message box; throws if none appears or the process ends first.
  // The default limit only catches a box that never comes, generous for a loaded machine.
  HWND wait_message_box(DWORD ms = 30000) const;

 private:
  PROCESS_INFORMATION pi_{};
};

// Visible top-level windows of other programs that lie over `top_level` (the desktop is
// shared, e.g. with tests run by hand meanwhile): "" or a note for a failure message.
std::string windows_covering(HWND top_level);

// The started program, killed by the watchdog if a scenario overruns.
void set_watchdog_target(Program* program);
void start_watchdog(DWORD ms);

struct BoxInfo {
  std::string title, text;
  std::string icon;  // "none", "information", "warning", "error" or "unknown"
};
BoxInfo read_box(HWND box);
// Presses the button (OK, or IDYES/IDNO on a question) and waits until the box is gone.
void close_box(HWND box, int button = IDOK);
std::wstring box_text_wide(HWND box);  // for a text that code page 936 cannot spell
std::wstring widen(const std::string& ansi);

// Keyboard, at message level.
void type_bytes(HWND edit, const std::string& bytes);  // one WM_CHAR per byte
std::string window_text(HWND w);                       // WM_GETTEXT, works across processes
void post_key(HWND w, WPARAM vk);

// 24-bit bottom-up pixels, rows padded to 4 bytes, as GetDIBits gives them.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> bgr;
  int stride() const { return (width * 3 + 3) & ~3; }
  // Pixel at (x, y), y counted from the top, as 0x00RRGGBB.
  uint32_t at(int x, int y) const;
  bool operator==(const Image& o) const {
    return width == o.width && height == o.height && bgr == o.bgr;
  }
  bool operator!=(const Image& o) const { return !(*this == o); }
};
// What the screen shows: another process's window DC reads back black under Wine, so a
// window is captured from the screen over its rectangle (frame included).
Image capture_window(HWND w);
Image capture_screen(const RECT& r);
// A capture that two looks 100 ms apart agree on: after a box closes, what lay under it is
// painted again a little later.
Image settled_capture(HWND w);
bool write_bmp(const std::string& path, const Image& image);

// Files.
std::string read_file(const std::string& path);
std::string read_file(const std::wstring& path);
// A picture file decoded by the system's own decoder (WIC), as 24-bit pixels; false when
// it cannot be decoded.
bool decode_with_system(const std::wstring& path, Image& out);
bool write_file(const std::string& path, const std::string& bytes);
bool copy_file(const std::string& from, const std::string& to);
std::vector<std::string> list_dir(const std::string& dir, const std::string& pattern);
uint32_t le32(const std::string& b, size_t at);
uint16_t le16(const std::string& b, size_t at);

}  // namespace e2e
