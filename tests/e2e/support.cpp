/*
 * Shared machinery for the end-to-end scenarios: it counts and prints checks, starts the program
 * under test (on a private desktop when one was made), finds its windows, controls and focus by
 * process id, reads and closes message boxes, posts keys, captures screen pixels, and reads,
 * writes and decodes files. Each Program registers itself with a watchdog thread that kills it and
 * ends the driver when a scenario runs too long. use_own_desktop has to succeed before a Program
 * is built for the child to start there. Setup failures throw Failure, while check only counts,
 * and waiting calls scale their limits through test_support::time_limit.
 */
#include "support.h"

#include "time_limits.h"
#include "window_search.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The lean Windows headers leave out what GDI+ needs.
#include <objidl.h>
#include <gdiplus.h>

namespace e2e {

namespace {
// Counted by check and returned by failures(); the driver's result depends on it.
int g_failures = 0;
// Read by the watchdog thread, hence volatile. It holds only the most recently registered Program.
Program* volatile g_watched = nullptr;
DWORD g_watchdog_ms = 0;

// The top-level window of this class and process, when asked only a visible one.
HWND find_top_level(DWORD pid, const char* cls, bool visible_only) {
  // A window matches when the name handed over equals cls and, if asked, the window is visible.
  return test_support::find_top_level(pid, [&](HWND w, const std::string& name) {
    return name == cls && (!visible_only || IsWindowVisible(w));
  });
}

// It sleeps once for the whole limit; nothing resets it. Then it kills whatever Program is
// registered at that moment and ends the driver with 3. No destructors run, so the run directory
// is left behind.
DWORD WINAPI watchdog_main(LPVOID) {
  Sleep(g_watchdog_ms);
  printf("FAIL scenario still running after %lu ms: killing the program\n", g_watchdog_ms);
  fflush(stdout);
  if (Program* p = g_watched) p->kill();
  ExitProcess(3);
}

// Which system icon the message box shows: its icon control is drawn again with each
// candidate on the captured background and compared pixel for pixel.
std::string icon_of(HWND box) {
  HWND icon = GetDlgItem(box, 0x440);  // the message box's icon control
  // Returns "none" when there is no icon control, it is hidden, or no icon is set in it.
  if (!icon || !IsWindowVisible(icon) || !SendMessageA(icon, STM_GETICON, 0, 0)) return "none";
  const Image shown = settled_capture(icon);  // the box may still be painting
  if (shown.width == 0) return "unknown";
  // The background colour is taken from the top-left pixel of the capture, as 0xRRGGBB, and
  // unpacked for the brush below.
  const uint32_t back = shown.at(0, 0);
  const std::pair<const char*, LPCSTR> candidates[] = {{"information", IDI_INFORMATION},
                                                       {"warning", IDI_WARNING},
                                                       {"error", IDI_ERROR},
                                                       {"question", IDI_QUESTION}};
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  std::string result = "unknown";
  for (const auto& [name, id] : candidates) {
    HBITMAP bmp = CreateCompatibleBitmap(screen, shown.width, shown.height);
    HGDIOBJ old = SelectObject(mem, bmp);
    HBRUSH brush = CreateSolidBrush(RGB((back >> 16) & 0xFF, (back >> 8) & 0xFF, back & 0xFF));
    RECT all{0, 0, shown.width, shown.height};
    FillRect(mem, &all, brush);
    DeleteObject(brush);
    // Each candidate is drawn at the default icon size on that background, then read back as a
    // bottom-up 24-bit image like the capture. The first exact match wins; with none, the result
    // is "unknown".
    DrawIconEx(mem, 0, 0, LoadIconA(nullptr, id), 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
    Image drawn;
    drawn.width = shown.width;
    drawn.height = shown.height;
    drawn.bgr.resize(static_cast<size_t>(drawn.stride()) * drawn.height);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), drawn.width, drawn.height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // The bitmap is taken out of the memory DC before GetDIBits, which needs a bitmap that is not
    // selected into a DC.
    SelectObject(mem, old);
    GetDIBits(mem, bmp, 0, drawn.height, drawn.bgr.data(), &bi, DIB_RGB_COLORS);
    DeleteObject(bmp);
    if (drawn == shown) {
      result = name;
      break;
    }
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return result;
}
}  // namespace

std::string printable(const std::string& bytes) {
  // Code page 936 text is shown as UTF-8, which is what the terminals and CTest logs that
  // read this output show; control characters and bytes that are no text are escapes.
  std::string out;
  // With MB_ERR_INVALID_CHARS the conversion returns 0 for bytes that are not valid code page 936,
  // and the byte loop below takes over. For example "a" followed by a lone 0x81 comes out as
  // a\x81. Empty input also takes that path and gives "".
  const int wide_length = bytes.empty() ? 0
      : MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (wide_length > 0) {
    std::wstring wide(static_cast<size_t>(wide_length), L'\0');
    MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), &wide[0], wide_length);
    for (const wchar_t c : wide) {
      if (c < 0x20 || c == 0x7F) {
        char buf[8];
        snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
        out += buf;
      } else {
        char utf8[8];
        const int n = WideCharToMultiByte(CP_UTF8, 0, &c, 1, utf8, sizeof utf8, nullptr, nullptr);
        out.append(utf8, static_cast<size_t>(n > 0 ? n : 0));
      }
    }
    return out;
  }
  for (unsigned char c : bytes) {
    // The byte path escapes the backslash too, so an escape in the output cannot be confused with
    // a literal backslash.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

void check(bool ok, const std::string& what) {
  // The flush keeps each line in the log even if the watchdog later calls ExitProcess.
  printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  fflush(stdout);
  if (!ok) ++g_failures;
}

void check_bytes(const std::string& actual, const std::string& expected, const std::string& what) {
  std::string shown = "\"" + printable(actual) + "\"";
  // A matching value longer than 120 shown characters is cut to 80 plus its byte count. A mismatch
  // is always printed whole, together with the expected value.
  if (actual == expected && shown.size() > 120)
    shown = shown.substr(0, 80) + "...\" (" + std::to_string(actual.size()) + " bytes)";
  check(actual == expected, what + ": " + shown);
  if (actual != expected) printf("     expected \"%s\"\n", printable(expected).c_str());
}

int failures() { return g_failures; }

// The predicate is tried before the time is checked, so it gets at least one try even with a zero
// limit. The unsigned subtraction stays correct when GetTickCount wraps. It returns false on
// timeout and leaves the consequence to the caller.
bool wait_until(const std::function<bool()>& pred, DWORD ms) {
  const DWORD start = GetTickCount();
  const DWORD limit = test_support::time_limit(ms);
  for (;;) {
    if (pred()) return true;
    if (GetTickCount() - start >= limit) return false;
    Sleep(15);
  }
}

// --- a desktop of our own ---------------------------------------------------------------

namespace {
std::string g_desktop_name;
HDESK g_desktop = nullptr;
}  // namespace

bool use_own_desktop(const std::string& name) {
  // Wine gives each desktop its own virtual screen, sized from this key.
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) == ERROR_SUCCESS) {
    const char size[] = "1280x800";
    RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(size), sizeof size);
    RegCloseKey(key);
  }
  // Registry errors are ignored. The desktop is created and this thread switched to it, and the
  // name is stored only when both succeed, which is what makes Program start children there.
  g_desktop = CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  if (!g_desktop || !SetThreadDesktop(g_desktop)) return false;
  g_desktop_name = name;
  return true;
}

const std::string& own_desktop_name() { return g_desktop_name; }

void join_own_desktop() {
  // A desktop belongs to each thread, so every other thread that makes windows has to call this
  // itself.
  if (g_desktop) SetThreadDesktop(g_desktop);
}

// --- run directory ---------------------------------------------------------------------

RunDir::RunDir(const std::string& name) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string base = temp;
  if (!base.empty() && base.back() == '\\') base.pop_back();
  // Directories are named name-pid-n with n from 0 to 99, and the first one CreateDirectoryA
  // creates is used, so ones left by an earlier run with the same pid are skipped. For example,
  // temp C:\T\, name soak and pid 42 give C:\T\soak-42-0.
  for (int n = 0; n < 100; ++n) {
    const std::string candidate =
        base + "\\" + name + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n);
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
  }
  throw Failure("cannot create a run directory under " + printable(base));
}

RunDir::~RunDir() {
  // With keep_ set, the directory is only reported. Otherwise every deletion error is ignored, and
  // anything nested deeper makes the final RemoveDirectoryA fail without notice.
  if (keep_) {
    printf("kept %s\n", printable(path_).c_str());
    return;
  }
  // One level of subdirectories is all the scenarios make.
  for (const std::string& name : list_dir(path_, "*")) {
    const std::string full = file(name);
    if (GetFileAttributesA(full.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
      for (const std::string& inner : list_dir(full, "*")) DeleteFileA((full + "\\" + inner).c_str());
      RemoveDirectoryA(full.c_str());
    } else {
      DeleteFileA(full.c_str());
    }
  }
  RemoveDirectoryA(path_.c_str());
}

// --- the program -------------------------------------------------------------------------

Program::Program(const std::string& exe) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  std::string desktop = own_desktop_name();
  // lpDesktop points into the local string, which lives until CreateProcessA returns.
  if (!desktop.empty()) si.lpDesktop = desktop.data();
  // CreateProcessA may write into its command line, hence the mutable copy. The quotes keep a path
  // with spaces as one argument.
  std::string command = "\"" + exe + "\"";
  // Started from the driver's directory on purpose: the program must find its own.
  if (!CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi_))
    throw Failure("cannot start " + printable(exe) + ", error " + std::to_string(GetLastError()));
  // From here on the watchdog kills this program if the scenario overruns.
  set_watchdog_target(this);
}

Program::Program(const std::wstring& exe) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  std::string desktop = own_desktop_name();
  std::wstring wide_desktop(desktop.begin(), desktop.end());  // the driver names it in ASCII
  if (!desktop.empty()) si.lpDesktop = wide_desktop.data();
  std::wstring command = L"\"" + exe + L"\"";
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_))
    throw Failure("cannot start a program by its UTF-16 path, error " + std::to_string(GetLastError()));
  set_watchdog_target(this);
}

Program::~Program() {
  // The program is killed before the watchdog target is cleared, so the watchdog can act on it
  // until it is really gone.
  kill();
  set_watchdog_target(nullptr);
  CloseHandle(pi_.hThread);
  CloseHandle(pi_.hProcess);
}

// A zero timeout only polls the process handle.
bool Program::running() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }

DWORD Program::wait_exit(DWORD ms) {
  // On timeout this throws without killing; the destructor ends the program.
  if (WaitForSingleObject(pi_.hProcess, test_support::time_limit(ms)) != WAIT_OBJECT_0)
    throw Failure("the program did not end");
  DWORD code = 0;
  GetExitCodeProcess(pi_.hProcess, &code);
  return code;
}

void Program::kill() {
  if (running()) {
    // 99 is the exit code the program gets when it is forced to end; the wait lets its windows go
    // away before the caller goes on.
    TerminateProcess(pi_.hProcess, 99);
    WaitForSingleObject(pi_.hProcess, test_support::time_limit(5000));
  }
}

// Hidden windows count too, so the main window is found even before it is shown.
HWND Program::main_window() const { return find_top_level(pid(), "WTWindow", false); }

// The search covers the main window's direct children first, then one level inside picture box 1.
// Once the main window is gone, every control lookup gives null.
HWND Program::control(int id) const {
  HWND main = main_window();
  if (!main) return nullptr;
  if (HWND direct = GetDlgItem(main, id)) return direct;
  HWND pic = GetDlgItem(main, ids::kPicBox1);
  return pic ? GetDlgItem(pic, id) : nullptr;
}

DWORD Program::gui_thread() const {
  HWND main = main_window();
  return main ? GetWindowThreadProcessId(main, nullptr) : 0;
}

// This reads the keyboard focus of the program's GUI thread, not the driver's, and gives null when
// there is no main window or the query fails.
HWND Program::focus() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const DWORD thread = gui_thread();
  if (!thread || !GetGUIThreadInfo(thread, &info)) return nullptr;
  return info.hwndFocus;
}

// Only visible dialogs of class #32770 owned by the program count.
HWND Program::message_box() const { return find_top_level(pid(), "#32770", true); }

HWND Program::wait_message_box(DWORD ms) const {
  HWND box = nullptr;
  wait_until(
      [&] {
        box = message_box();
        // The wait also ends when the program exits, so the error below can tell that case from a
        // box that never came.
        return box != nullptr || !running();
      },
      ms);
  if (!box) throw Failure(running() ? "no message box appeared" : "the program ended unexpectedly");
  // The box is visible before its static text is set on some systems: wait for the text.
  wait_until(
      [&] {
        // The static text is the control with id 0xFFFF. If its text never appears, the box is
        // returned anyway after the wait.
        HWND text = GetDlgItem(box, 0xFFFF);
        return text && GetWindowTextLengthA(text) > 0;
      },
      5000);
  return box;
}

// It walks the z-order from the top down to top_level and notes each visible window of another
// process that overlaps it. The note starts with "; covered by" so it can be appended to a check
// message, and it is empty when nothing covers the window.
std::string windows_covering(HWND top_level) {
  RECT mine{};
  GetWindowRect(top_level, &mine);
  DWORD program = 0;
  GetWindowThreadProcessId(top_level, &program);
  std::string note;
  for (HWND w = GetTopWindow(nullptr); w && w != top_level; w = GetWindow(w, GW_HWNDNEXT)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    RECT r{}, overlap{};
    GetWindowRect(w, &r);
    if (owner == program || owner == GetCurrentProcessId() || !IsWindowVisible(w) ||
        !IntersectRect(&overlap, &r, &mine))
      continue;
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    note += std::string(note.empty() ? "; covered by" : ",") + " a " + cls + " window of process " +
            std::to_string(owner);
  }
  return note;
}

// --- watchdog ----------------------------------------------------------------------------

void set_watchdog_target(Program* program) { g_watched = program; }

void start_watchdog(DWORD ms) {
  // The limit is scaled once here. The thread handle is not kept, since the thread only ever ends
  // the process.
  g_watchdog_ms = test_support::time_limit(ms);
  CreateThread(nullptr, 0, watchdog_main, nullptr, 0, nullptr);
}

// --- message boxes -----------------------------------------------------------------------

BoxInfo read_box(HWND box) {
  BoxInfo info;
  char buf[1024] = {};
  GetWindowTextA(box, buf, sizeof buf);
  info.title = buf;
  // The buffer is cleared so a failed text read gives an empty text, not the title again.
  buf[0] = 0;
  GetDlgItemTextA(box, 0xFFFF, buf, sizeof buf);
  info.text = buf;
  info.icon = icon_of(box);
  return info;
}

void close_box(HWND box, int button) {
  HWND ok = GetDlgItem(box, button);
  if (!ok) throw Failure("the message box has no button " + std::to_string(button));
  // The click is posted, then the wait lasts until the box window is destroyed. A missing button
  // or a box that stays throws.
  PostMessageA(ok, BM_CLICK, 0, 0);
  if (!wait_until([&] { return !IsWindow(box); }, 5000)) throw Failure("the message box did not close");
}

std::wstring box_text_wide(HWND box) {
  wchar_t text[1024] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 1024);
  return text;
}

std::wstring widen(const std::string& ansi) {
  // This converts from the system ANSI code page, not from code page 936. Empty input gives an
  // empty string.
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), n);
  return wide;
}

// --- keyboard ----------------------------------------------------------------------------

void type_bytes(HWND edit, const std::string& bytes) {
  // Each byte is one WM_CHAR with a repeat count of 1, so a double-byte character arrives as two
  // messages, lead byte first.
  for (unsigned char c : bytes) SendMessageA(edit, WM_CHAR, c, 1);
}

std::string window_text(HWND w) {
  std::vector<char> buf(70000);
  // WM_GETTEXT returns the count without the terminator, and texts longer than the 70000-byte
  // buffer are cut short.
  const LRESULT n = SendMessageA(w, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
  return std::string(buf.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

void post_key(HWND w, WPARAM vk) {
  const UINT scan = MapVirtualKeyA(static_cast<UINT>(vk), 0);
  // The lParam holds a repeat count of 1 and the scan code in bits 16 to 23. The key-up adds the
  // previous-state and transition bits. Both are posted, so this returns before the program has
  // handled them.
  PostMessageA(w, WM_KEYDOWN, vk, 1 | (scan << 16));
  PostMessageA(w, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
}

// --- pixels ------------------------------------------------------------------------------

uint32_t Image::at(int x, int y) const {
  // Rows are stored bottom first, so y counts from the top. With height 56, y = 10 reads stored
  // row 45. The result is 0xRRGGBB.
  const size_t i = static_cast<size_t>(height - 1 - y) * stride() + static_cast<size_t>(x) * 3;
  return (uint32_t{bgr[i + 2]} << 16) | (uint32_t{bgr[i + 1]} << 8) | bgr[i];
}

namespace {
// It copies the area from the DC into a compatible bitmap and reads it back as bottom-up 24-bit
// rows. Bad arguments or a failed read give an empty Image with width 0, which callers test for.
Image capture_dc(HDC dc, int x, int y, int width, int height) {
  Image image;
  if (!dc || width <= 0 || height <= 0) return image;
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, width, height, dc, x, y, SRCCOPY);
  SelectObject(mem, old);
  image.width = width;
  image.height = height;
  image.bgr.resize(static_cast<size_t>(image.stride()) * height);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  if (!GetDIBits(mem, bmp, 0, height, image.bgr.data(), &bi, DIB_RGB_COLORS)) image = Image{};
  DeleteObject(bmp);
  DeleteDC(mem);
  return image;
}
}  // namespace

Image capture_window(HWND w) {
  RECT r{};
  if (!GetWindowRect(w, &r)) return {};
  return capture_screen(r);
}

Image settled_capture(HWND w) {
  Image shown = capture_window(w);
  // Up to 40 more captures are taken 100 ms apart, about 4 s in all. It stops as soon as two in a
  // row are equal and otherwise returns the last one.
  for (int i = 0; i < 40; ++i) {
    Sleep(100);
    Image again = capture_window(w);
    if (again == shown) break;
    shown = std::move(again);
  }
  return shown;
}

Image capture_screen(const RECT& r) {
  // This copies from the screen, so any window lying on top of the area shows in the capture.
  HDC dc = GetDC(nullptr);
  Image image = capture_dc(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
  ReleaseDC(nullptr, dc);
  return image;
}

bool write_bmp(const std::string& path, const Image& image) {
  // The header holds the file size at 2, the pixel offset 54 at 10, the info header size 40 at 14,
  // then width and height, 1 plane at 26, 24 bits at 28 and the pixel byte count at 34. The rest
  // stays zero, which means BI_RGB. A positive height marks the rows bottom first, as Image stores
  // them.
  const uint32_t pixels = static_cast<uint32_t>(image.bgr.size());
  std::string out(54, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, 54 + pixels);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(image.width));
  put32(22, static_cast<uint32_t>(image.height));
  out[26] = 1;
  out[28] = 24;
  put32(34, pixels);
  out.append(image.bgr.begin(), image.bgr.end());
  return write_file(path, out);
}

// --- files -------------------------------------------------------------------------------

namespace {
std::string read_whole(HANDLE f) {
  // Open failures and empty files both give an empty string. Reading goes on in 64 KB chunks until
  // a read fails or returns nothing, and the handle is always closed.
  if (f == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
  CloseHandle(f);
  return bytes;
}
}  // namespace

std::string read_file(const std::string& path) {
  // Write sharing lets the driver read files the program still holds open.
  return read_whole(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
}

std::string read_file(const std::wstring& path) {
  return read_whole(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
}

namespace {
// GDI+'s flat functions, looked up when first needed: a driver that imported GdiPlus.dll
// would not even start where it is disabled, and the gdiplus-disabled scenario runs the
// program, and so this driver, without it.
struct Gdiplus32 {
  // These are pointers to GDI+ flat functions, filled by gdiplus(); each stays null when its
  // export is missing.
  int(WINAPI* startup)(ULONG_PTR*, const Gdiplus::GdiplusStartupInput*, void*) = nullptr;
  void(WINAPI* shutdown)(ULONG_PTR) = nullptr;
  int(WINAPI* from_file)(const WCHAR*, void**) = nullptr;
  int(WINAPI* width)(void*, UINT*) = nullptr;
  int(WINAPI* height)(void*, UINT*) = nullptr;
  int(WINAPI* lock)(void*, const Gdiplus::Rect*, UINT, Gdiplus::PixelFormat, Gdiplus::BitmapData*) = nullptr;
  int(WINAPI* unlock)(void*, Gdiplus::BitmapData*) = nullptr;
  int(WINAPI* dispose)(void*) = nullptr;
  // This is true only when all eight functions were found; for example, a GdiPlus.dll without
  // GdiplusStartup leaves it false.
  bool loaded = false;
};

template <typename F>
void look_up(HMODULE dll, const char* name, F& f) {
  // Going through void* lets GetProcAddress's result be cast to any function pointer type. A
  // missing export gives null.
  f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

const Gdiplus32& gdiplus() {
  // A function-local static is set up once, on first use, and the library is never freed. If the
  // DLL does not load, loaded stays false.
  static const Gdiplus32 g = [] {
    Gdiplus32 f;
    HMODULE dll = LoadLibraryA("gdiplus.dll");
    if (!dll) return f;
    look_up(dll, "GdiplusStartup", f.startup);
    look_up(dll, "GdiplusShutdown", f.shutdown);
    look_up(dll, "GdipCreateBitmapFromFile", f.from_file);
    look_up(dll, "GdipGetImageWidth", f.width);
    look_up(dll, "GdipGetImageHeight", f.height);
    look_up(dll, "GdipBitmapLockBits", f.lock);
    look_up(dll, "GdipBitmapUnlockBits", f.unlock);
    look_up(dll, "GdipDisposeImage", f.dispose);
    f.loaded = f.startup && f.shutdown && f.from_file && f.width && f.height && f.lock && f.unlock && f.dispose;
    return f;
  }();
  return g;
}
}  // namespace

bool decode_with_system(const std::wstring& path, Image& out) {
  const Gdiplus32& g = gdiplus();
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  // GDI+ is started and shut down on every call. It returns false when the functions are missing
  // or any step fails.
  if (!g.loaded || g.startup(&token, &input, nullptr) != Gdiplus::Ok) return false;
  bool ok = false;
  void* bitmap = nullptr;
  UINT width = 0, height = 0;
  if (g.from_file(path.c_str(), &bitmap) == Gdiplus::Ok && g.width(bitmap, &width) == Gdiplus::Ok &&
      g.height(bitmap, &height) == Gdiplus::Ok && width > 0 && height > 0) {
    const Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData data{};
    if (g.lock(bitmap, &all, Gdiplus::ImageLockModeRead, PixelFormat24bppRGB, &data) == Gdiplus::Ok) {
      out.width = static_cast<int>(width);
      out.height = static_cast<int>(height);
      out.bgr.assign(static_cast<size_t>(out.stride()) * out.height, 0);
      // GDI+ gives rows top first; Image keeps them bottom first, as GetDIBits does.
      for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.bgr[static_cast<size_t>(out.height - 1 - y) * out.stride()],
                    static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    static_cast<size_t>(out.width) * 3);
      g.unlock(bitmap, &data);
      ok = true;
    }
  }
  // The bitmap is disposed only if it was created, and shutdown always follows the successful
  // startup above.
  if (bitmap) g.dispose(bitmap);
  g.shutdown(token);
  return ok;
}

bool write_file(const std::string& path, const std::string& bytes) {
  // CREATE_ALWAYS truncates any existing file, and with no sharing other opens fail while it is
  // written.
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) &&
                  wrote == bytes.size();
  // The result is true only when every byte was written and the handle closed.
  return CloseHandle(f) && ok;
}

bool copy_file(const std::string& from, const std::string& to) {
  // An existing target is overwritten.
  return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}

std::vector<std::string> list_dir(const std::string& dir, const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  // Only names are returned, without "." and "..". A missing directory or no match gives an empty
  // list.
  HANDLE h = FindFirstFileA((dir + "\\" + pattern).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (strcmp(fd.cFileName, ".") != 0 && strcmp(fd.cFileName, "..") != 0) names.push_back(fd.cFileName);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return names;
}

uint32_t le32(const std::string& b, size_t at) {
  // Out-of-range reads give 0, the same as a stored zero. Bytes are combined from at+3 down, so 36
  // 00 01 00 becomes 0x00010036.
  if (at + 4 > b.size()) return 0;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

uint16_t le16(const std::string& b, size_t at) {
  // Out of range gives 0, and the low byte comes first, so 36 01 becomes 0x0136.
  if (at + 2 > b.size()) return 0;
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               (static_cast<unsigned char>(b[at + 1]) << 8));
}

}  // namespace e2e
