// End-to-end driver: starts a copy of Kestrune.exe in a fresh directory and uses it as a
// person would (message boxes, typing, buttons, a real drag and drop), checking the exact
// texts, window places, pixels and saved bytes.
//   kestrune_driver SCENARIO KESTRUNE_EXE [DATA_DIR | STAND_IN_DLL | PICTURE OUT_DIR]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "drag_source.h"
#include "support.h"
#include "texts.h"

using namespace e2e;

namespace {

constexpr int kWidth = 960, kHeight = 583;             // outer size of the main window
constexpr int kPictureWidth = 952, kPictureHeight = 472;  // 图片框1
constexpr RECT kAvatarRect{32, 88, 32 + 54, 88 + 56};   // 图片框2 inside 图片框1

std::string hex(uint32_t v) {
  char buf[16];
  snprintf(buf, sizeof buf, "0x%06lX", static_cast<unsigned long>(v));
  return buf;
}

// Gets the started program past the welcome box; with `verbose`, checks that the box comes
// first, while the main window already exists but is still hidden.
void pass_welcome(Program& p, bool verbose) {
  HWND box = p.wait_message_box();
  const BoxInfo info = read_box(box);
  HWND main = p.main_window();
  if (verbose) {
    check_bytes(info.title, texts::kInfoTitle, "welcome box title");
    check_bytes(info.text, texts::kWelcome, "welcome box text");
    check(info.icon == "none", "welcome box has no icon (" + info.icon + ")");
    check(main != nullptr, "main window exists while the welcome box is open");
    check(main && !IsWindowVisible(main), "main window is hidden while the welcome box is open");
  }
  close_box(box);
  if (!wait_until([&] { return p.main_window() && IsWindowVisible(p.main_window()); }, 5000))
    throw Failure("the main window was not shown after the welcome box");
  if (verbose) check(true, "main window shown after the welcome box was closed");
}

std::string start_copy(const RunDir& dir, const std::string& exe) {
  const std::string copy = dir.file("Kestrune.exe");
  if (!copy_file(exe, copy)) throw Failure("cannot copy " + printable(exe));
  return copy;
}

void close_with_escape(Program& p, HWND target, const char* where) {
  post_key(target, VK_ESCAPE);
  const DWORD code = p.wait_exit(5000);
  check(code == 0, std::string("Esc ") + where + " ends the program with exit code 0 (" +
                       std::to_string(code) + ")");
}

RECT rect_in_parent(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

POINT centre_on_screen(HWND w, int dx = 0, int dy = 0) {
  RECT r{};
  GetWindowRect(w, &r);
  if (dx || dy) return {r.left + dx, r.top + dy};
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

Image crop(const Image& from, const RECT& r) {
  Image out;
  out.width = r.right - r.left;
  out.height = r.bottom - r.top;
  out.bgr.resize(static_cast<size_t>(out.stride()) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const size_t src = static_cast<size_t>(from.height - 1 - (r.top + y)) * from.stride() + (r.left + x) * 3;
      const size_t dst = static_cast<size_t>(out.height - 1 - y) * out.stride() + x * 3;
      memcpy(&out.bgr[dst], &from.bgr[src], 3);
    }
  return out;
}

// Pixels of `a` and `b` that differ outside `except`; `where` names their bounding box.
int differences_outside(const Image& a, const Image& b, const RECT& except, std::string* where = nullptr) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  RECT box{a.width, a.height, -1, -1};
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const POINT pt{x, y};
      if (PtInRect(&except, pt) || a.at(x, y) == b.at(x, y)) continue;
      ++n;
      box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x),
             std::max<LONG>(box.bottom, y)};
    }
  if (where && n)
    *where = " at x " + std::to_string(box.left) + "-" + std::to_string(box.right) + ", y " +
             std::to_string(box.top) + "-" + std::to_string(box.bottom);
  return n;
}

bool near_colour(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// How many pixels of the avatar's two halves are not the picture's top and bottom colour;
// the rows where the stretch blends the two are left out.
int avatar_mismatches(const Image& avatar, uint32_t top, uint32_t bottom, int tolerance) {
  int n = 0;
  for (int y = 0; y < avatar.height; ++y) {
    if (y > 24 && y < 32) continue;
    for (int x = 0; x < avatar.width; ++x)
      if (!near_colour(avatar.at(x, y), y <= 24 ? top : bottom, tolerance)) ++n;
  }
  return n;
}

// --- start-up, layout, typing, focus -------------------------------------------------------

struct ControlRow {
  int id, parent;  // parent: 0 the main window, else the child id of 图片框1
  const char* cls;
  int left, top, width, height;
  bool visible;
  const char* text;  // null: not checked
};

const ControlRow kControls[] = {
    {ids::kPicBox1, 0, "Kestrune.PicBox", 0, 0, 952, 472, true, nullptr},
    {ids::kTransLabel5, 0, "Kestrune.TransLabel", 16, 496, 56, 24, true, texts::kLabel5},
    {ids::kEdit1, 0, "Edit", 72, 496, 104, 24, true, ""},
    {ids::kButton1, 0, "Button", 728, 496, 96, 24, true, texts::kButton1},
    {ids::kTransLabel6, 0, "Kestrune.TransLabel", 352, 488, 64, 40, true, texts::kLabel6},
    {ids::kEdit2, 0, "Edit", 416, 496, 104, 24, true, ""},
    {ids::kPicBox2, ids::kPicBox1, "Kestrune.PicBox", 32, 88, 54, 56, true, nullptr},
    {ids::kTransLabel1, ids::kPicBox1, "Kestrune.TransLabel", 272, 160, 96, 32, true, "1515"},
    {ids::kTransLabel2, ids::kPicBox1, "Kestrune.TransLabel", 272, 216, 96, 24, true, "456123"},
    {ids::kTransLabel4, ids::kPicBox1, "Kestrune.TransLabel", 104, 128, 88, 24, true, "Hemlark"},
    {ids::kTransLabel3, ids::kPicBox1, "Kestrune.TransLabel", 104, 104, 96, 24, true, "Hemlark "},
    {ids::kTransLabel7, 0, "Kestrune.TransLabel", 528, 496, 72, 24, true, texts::kLabel7},
    {ids::kTransLabel8, 0, "Kestrune.TransLabel", 184, 496, 56, 24, true, texts::kLabel8},
    {ids::kEdit3, 0, "Edit", 240, 496, 104, 24, true, ""},
    {ids::kEdit4, 0, "Edit", 600, 496, 104, 24, true, ""},
    {ids::kDropObject1, ids::kPicBox1, "Kestrune.DropTarget", 8, 8, 26, 26, false, nullptr},
    {ids::kButton2, 0, "Button", 840, 496, 96, 24, true, texts::kButton2},
    {ids::kLabel1, 0, "Kestrune.Label", 16, 520, 688, 32, true, texts::kHint},
    {ids::kButton3, 0, "Button", 728, 528, 96, 24, true, "  "},
    {ids::kButton4, 0, "Button", 840, 528, 96, 24, true, texts::kButton4},
};

void check_window(Program& p) {
  HWND main = p.main_window();
  RECT r{};
  GetWindowRect(main, &r);
  const int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
  char what[160];
  snprintf(what, sizeof what, "main window rect (%ld,%ld) %ldx%ld on a %dx%d screen", r.left, r.top,
           r.right - r.left, r.bottom - r.top, sx, sy);
  check(r.left == (sx - kWidth) / 2 && r.top == (sy - kHeight) / 2 && r.right - r.left == kWidth &&
            r.bottom - r.top == kHeight,
        what);
  char cls[64] = {}, title[256] = {};
  GetClassNameA(main, cls, sizeof cls);
  GetWindowTextA(main, title, sizeof title);
  check_bytes(cls, "WTWindow", "main window class");
  check_bytes(title, texts::kMainTitle, "main window title");
  const LONG style = GetWindowLongA(main, GWL_STYLE);
  check((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) && (style & WS_MINIMIZEBOX) &&
            !(style & WS_MAXIMIZEBOX) && !(style & WS_THICKFRAME),
        "fixed frame with caption, system menu and minimize box, no maximize box (style " +
            hex(static_cast<uint32_t>(style)) + ")");
  check(GetWindow(main, GW_OWNER) == nullptr && GetMenu(main) == nullptr, "no owner, no menu");
}

void check_controls(Program& p) {
  HWND main = p.main_window();
  HWND pic = p.control(ids::kPicBox1);
  for (const ControlRow& c : kControls) {
    HWND w = p.control(c.id);
    const std::string name = "control " + std::to_string(c.id);
    if (!w) {
      check(false, name + " exists");
      continue;
    }
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    const RECT r = rect_in_parent(w);
    char what[200];
    snprintf(what, sizeof what, "%s: class %s, in %s at %ld,%ld %ldx%ld, %s", name.c_str(), cls,
             c.parent ? "picture box 1" : "main window", r.left, r.top, r.right - r.left,
             r.bottom - r.top, IsWindowVisible(w) ? "visible" : "hidden");
    check(_stricmp(cls, c.cls) == 0 && GetParent(w) == (c.parent ? pic : main) && r.left == c.left &&
              r.top == c.top && r.right - r.left == c.width && r.bottom - r.top == c.height &&
              (IsWindowVisible(w) != 0) == c.visible && IsWindowEnabled(w),
          what);
    if (c.text) check_bytes(window_text(w), c.text, name + " text");
  }
  // Stacking: siblings from the top down in falling control number, i.e. falling child id.
  for (HWND parent : {main, pic}) {
    std::vector<int> order;
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      order.push_back(GetDlgCtrlID(w));
    std::string listed;
    for (int id : order) listed += std::to_string(id) + " ";
    bool falling = !order.empty();
    for (size_t i = 1; i < order.size(); ++i) falling = falling && order[i - 1] > order[i];
    check(falling && order.size() == (parent == main ? 14u : 6u),
          std::string(parent == main ? "main window" : "picture box 1") + " children top to bottom: " + listed);
  }
}

void check_typing(Program& p) {
  struct Case {
    int edit;
    std::string typed, expected;
  };
  const std::string long_text = [] {
    std::string s;
    for (int i = 0; i < 60; ++i) s += std::string(texts::kNickname) + "ab";  // 360 characters
    return s;
  }();
  const Case cases[] = {
      {ids::kEdit1, "abcXYZ", ""},
      {ids::kEdit1, "3.14", "314"},
      {ids::kEdit1, "1-2", "1-2"},
      {ids::kEdit1, "-12a+3", "-123"},
      {ids::kEdit1, "12345678901", "1234567890"},  // limit 10
      {ids::kEdit1, "12\b3", "13"},                // Backspace passes the filter
      {ids::kEdit1, texts::kMoney, ""},            // double-byte characters are not digits
      {ids::kEdit2, "1234567890123456", "123456789012345"},  // limit 15
      {ids::kEdit2, "x9.9-", "99-"},
      {ids::kEdit3, texts::kNickname, texts::kNickname},
      {ids::kEdit3, "a&b 1.5", "a&b 1.5"},
      {ids::kEdit4, long_text, long_text},
  };
  for (const Case& c : cases) {
    HWND edit = p.control(c.edit);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    type_bytes(edit, c.typed);
    const std::string shown =
        c.typed.size() > 40 ? printable(c.typed.substr(0, 40)) + "..." : printable(c.typed);
    check_bytes(window_text(edit), c.expected,
                "edit " + std::to_string(c.edit) + " typed \"" + shown + "\" shows");
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  }
}

// Shift+Tab: the program reads the Shift key with GetKeyState, so the key state of its
// thread is set through an attached input queue for the moment of the posted Tab.
void post_tab(Program& p, bool shift) {
  HWND focus = p.focus();
  const DWORD mine = GetCurrentThreadId(), theirs = p.gui_thread();
  BYTE keys[256] = {};
  if (shift) {
    AttachThreadInput(mine, theirs, TRUE);
    GetKeyboardState(keys);
    keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
    SetKeyboardState(keys);
  }
  post_key(focus, VK_TAB);
  wait_until([&] { return p.focus() != focus; }, 2000);
  if (shift) {
    keys[VK_SHIFT] = keys[VK_LSHIFT] = 0;
    SetKeyboardState(keys);
    AttachThreadInput(mine, theirs, FALSE);
  }
}

void check_focus_order(Program& p) {
  const int order[] = {ids::kEdit1, ids::kButton1, ids::kEdit2, ids::kEdit3,
                       ids::kEdit4, ids::kButton2, ids::kButton3, ids::kButton4};
  const int n = sizeof order / sizeof order[0];
  check(p.focus() == p.control(ids::kEdit1),
        "first focus on edit box 1 (focus id " + std::to_string(GetDlgCtrlID(p.focus())) + ")");
  std::string forward = std::to_string(GetDlgCtrlID(p.focus()));
  for (int i = 1; i <= n; ++i) {
    post_tab(p, false);
    forward += " " + std::to_string(GetDlgCtrlID(p.focus()));
  }
  check(forward == "120 130 150 230 240 260 280 290 120", "Tab order: " + forward);
  std::string backward = std::to_string(GetDlgCtrlID(p.focus()));
  for (int i = 1; i <= n; ++i) {
    post_tab(p, true);
    backward += " " + std::to_string(GetDlgCtrlID(p.focus()));
  }
  check(backward == "120 290 280 260 240 230 150 130 120", "Shift+Tab order: " + backward);
}

int scenario_startup(const std::string& exe) {
  RunDir dir("startup");
  Program p(start_copy(dir, exe));
  pass_welcome(p, true);
  check_window(p);
  check_controls(p);
  check_focus_order(p);
  check_typing(p);
  // Esc where the keyboard focus is, an edit box with text in it, closes the window.
  HWND edit = p.focus();
  check(edit == p.control(ids::kEdit1), "focus back on edit box 1 before Esc");
  type_bytes(edit, "42");
  close_with_escape(p, edit, "with the focus in edit box 1");
  return 0;
}

// --- GdiPlus.dll without GdiplusStartup --------------------------------------------------

// The program's GdiPlus.dll is only found wanting when Wine's own cannot stand in for it:
// CTest runs these with WINEDLLOVERRIDES set for the driver (Wine takes the overrides from
// the environment it starts with, not from a child's environment block): "gdiplus=n,b" lets
// a stand-in beside the program be loaded (the system's copy would still load built-in),
// "gdiplus=d" disables the library altogether.
int scenario_missing_gdiplus(const std::string& exe, const std::string& stand_in) {
  char overrides[256] = {};
  GetEnvironmentVariableA("WINEDLLOVERRIDES", overrides, sizeof overrides);
  printf("-- %s, WINEDLLOVERRIDES=%s\n",
         stand_in.empty() ? "no GdiPlus.dll beside the program"
                          : "stand-in GdiPlus.dll without GdiplusStartup beside the program",
         overrides);
  RunDir dir("gdiplus");
  const std::string copy = start_copy(dir, exe);
  if (!stand_in.empty() && !copy_file(stand_in, dir.file("GdiPlus.dll")))
    throw Failure("cannot copy the stand-in GdiPlus.dll");
  Program p(copy);
  bool window_seen = false;
  HWND box = nullptr;
  wait_until(
      [&] {
        window_seen = window_seen || p.main_window() != nullptr;
        box = p.message_box();
        return box != nullptr || !p.running();
      },
      10000);
  if (!box) throw Failure("no error box appeared");
  Sleep(50);
  window_seen = window_seen || p.main_window() != nullptr;
  const BoxInfo info = read_box(box);
  check_bytes(info.title, texts::kErrorTitle, "error box title");
  check_bytes(info.text, texts::kGdiplusMissing, "error box text");
  check(info.icon == "error", "error box shows the error icon (" + info.icon + ")");
  check(!window_seen, "no main window was created before the error");
  close_box(box);
  const DWORD code = p.wait_exit(5000);
  check(code == 0xFFFFFFFFu, "exit code -1 (" + hex(code) + ")");
  check(!p.main_window(), "no main window after the error");
  return 0;
}

// --- generate and save -------------------------------------------------------------------

void check_saved_file(const std::string& bytes, const Image& shown, const std::string& label) {
  const uint32_t pixels = 3u * kPictureWidth * kPictureHeight;
  check(bytes.size() == 54 + pixels, label + ": size " + std::to_string(bytes.size()));
  check(bytes.compare(0, 2, "BM") == 0, label + ": starts with BM");
  struct Field {
    const char* name;
    size_t at;
    int size;
    uint32_t value;
  };
  const Field fields[] = {
      {"file size", 2, 4, 54 + pixels}, {"reserved", 6, 4, 0},        {"pixel offset", 10, 4, 54},
      {"header size", 14, 4, 40},       {"width", 18, 4, kPictureWidth}, {"height", 22, 4, kPictureHeight},
      {"planes", 26, 2, 1},             {"bits per pixel", 28, 2, 24}, {"compression", 30, 4, 0},
      {"image size", 34, 4, pixels},    {"x resolution", 38, 4, 0},   {"y resolution", 42, 4, 0},
      {"colours used", 46, 4, 0},       {"important colours", 50, 4, 0},
  };
  std::string wrong;
  for (const Field& f : fields) {
    const uint32_t v = f.size == 4 ? le32(bytes, f.at) : le16(bytes, f.at);
    if (v != f.value) wrong += std::string(" ") + f.name + "=" + std::to_string(v);
  }
  check(wrong.empty(), label + ": header fields" + (wrong.empty() ? " as expected" : wrong));
  // The file's rows are the capture's rows: bottom-up, 3 bytes a pixel, no padding at 952.
  const bool same = bytes.size() == 54 + pixels && shown.bgr.size() == pixels &&
                    memcmp(bytes.data() + 54, shown.bgr.data(), pixels) == 0;
  check(same, label + ": pixels equal a capture of picture box 1 at the moment of saving");
}

int scenario_save(const std::string& exe) {
  RunDir dir(texts::kChineseDir);
  Program p(start_copy(dir, exe));
  pass_welcome(p, false);
  HWND pic = p.control(ids::kPicBox1);
  const Image before = settled_capture(pic);

  struct Entry {
    int edit, label;
    const char* value;
  };
  const Entry entries[] = {{ids::kEdit1, ids::kTransLabel4, "1234567890"},
                           {ids::kEdit3, ids::kTransLabel3, texts::kNickname},
                           {ids::kEdit2, ids::kTransLabel1, "88888"},
                           {ids::kEdit4, ids::kTransLabel2, "6666"}};
  for (const Entry& e : entries) type_bytes(p.control(e.edit), e.value);
  SendMessageA(p.control(ids::kButton1), BM_CLICK, 0, 0);  // returns once the labels are redrawn
  const Image shown = capture_window(pic);
  for (const Entry& e : entries) {
    HWND label = p.control(e.label);
    check_bytes(window_text(label), e.value, "label " + std::to_string(e.label) + " after generating");
    const RECT r = rect_in_parent(label);
    check(crop(before, r) != crop(shown, r), "label " + std::to_string(e.label) + " repainted with new text");
  }
  // The four labels lie within x 104-368, y 104-240 of the picture area.
  const int changed = differences_outside(before, shown, RECT{104, 104, 368, 240});
  check(changed == 0, "picture area unchanged outside the labels' region (" + std::to_string(changed) +
                          " pixels differ" + windows_covering(p.main_window()) + ")");

  const std::string saved_path = dir.file(std::string(texts::kSaveName).substr(1));
  PostMessageA(p.control(ids::kButton2), BM_CLICK, 0, 0);
  HWND box = p.wait_message_box();
  BoxInfo info = read_box(box);
  check_bytes(info.title, texts::kSavedTitle, "save box title");
  check_bytes(info.text, texts::kSavedTo + dir.path() + texts::kSaveName, "save box text");
  check(info.icon == "none", "save box has no icon (" + info.icon + ")");
  const std::string first = read_file(saved_path);
  check_saved_file(first, shown, "first save");
  close_box(box);

  PostMessageA(p.control(ids::kButton2), BM_CLICK, 0, 0);
  box = p.wait_message_box();
  check_bytes(read_box(box).title, texts::kSavedTitle, "second save box title");
  close_box(box);
  const std::string second = read_file(saved_path);
  check(second.size() == first.size() && second == first, "second save: same size and same bytes");

  // A file held open without sharing cannot be replaced: the failure is reported and the
  // earlier picture stays as it was.
  HANDLE held = CreateFileA(saved_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (held == INVALID_HANDLE_VALUE) throw Failure("cannot hold the saved file open");
  type_bytes(p.control(ids::kEdit2), "1");  // change the picture, so a write would show
  SendMessageA(p.control(ids::kButton1), BM_CLICK, 0, 0);
  PostMessageA(p.control(ids::kButton2), BM_CLICK, 0, 0);
  box = p.wait_message_box();
  info = read_box(box);
  check_bytes(info.title, texts::kHintTitle, "failed save box title");
  check_bytes(info.text, texts::kSaveFailed + saved_path, "failed save box text");
  check(info.icon == "warning", "failed save box shows the warning icon (" + info.icon + ")");
  close_box(box);
  CloseHandle(held);
  check(read_file(saved_path) == first, "the earlier file is intact");
  const std::vector<std::string> left = list_dir(dir.path(), "*.saving");
  check(left.empty(), "no temporary file left (" + std::to_string(left.size()) + " *.saving)");

  close_with_escape(p, p.main_window(), "on the main window");
  if (failures()) dir.keep();
  return 0;
}

// --- saving from the root of a drive ---------------------------------------------------

// The program in the root of a drive (the test maps a free drive letter to an empty folder):
// its run directory is "K:" and the file goes to K:\装逼图片.png, with one backslash.
int scenario_save_at_root(const std::string& exe, const std::string& drive) {
  const std::string copy = drive + "\\Kestrune.exe";
  if (!copy_file(exe, copy)) throw Failure("cannot copy the program to " + printable(copy));
  Program p(copy);
  pass_welcome(p, false);
  PostMessageA(p.control(ids::kButton2), BM_CLICK, 0, 0);
  HWND box = p.wait_message_box();
  check_bytes(read_box(box).text, texts::kSavedTo + drive + texts::kSaveName, "save box text at the root");
  close_box(box);
  const std::string saved = read_file(drive + texts::kSaveName);
  check(saved.size() == 54 + 3 * 952 * 472, "file written to the root of the drive (" +
                                                std::to_string(saved.size()) + " bytes)");
  close_with_escape(p, p.main_window(), "on the main window");
  DeleteFileA((drive + texts::kSaveName).c_str());
  DeleteFileA(copy.c_str());
  return 0;
}

// --- soak ----------------------------------------------------------------------------------

// Many presses of "生成！" and saves in the real program, which then still closes with 0.
int scenario_soak(const std::string& exe) {
  RunDir dir("soak");
  Program p(start_copy(dir, exe));
  pass_welcome(p, false);
  for (int i = 0; i < 300; ++i) {
    SetWindowTextA(p.control(ids::kEdit1), std::to_string(1000000000 + i).c_str());
    SendMessageA(p.control(ids::kButton1), BM_CLICK, 0, 0);
  }
  for (int i = 0; i < 20; ++i) {
    PostMessageA(p.control(ids::kButton2), BM_CLICK, 0, 0);
    close_box(p.wait_message_box());
  }
  check_bytes(window_text(p.control(ids::kTransLabel4)), "1000000299", "the last value is on the picture");
  close_with_escape(p, p.main_window(), "after 300 presses and 20 saves");
  return 0;
}

// --- about ------------------------------------------------------------------------------

int scenario_about(const std::string& exe) {
  RunDir dir("about");
  Program p(start_copy(dir, exe));
  pass_welcome(p, false);
  HWND main = p.main_window();
  PostMessageA(p.control(ids::kButton4), BM_CLICK, 0, 0);
  HWND box = p.wait_message_box();
  const BoxInfo info = read_box(box);
  check_bytes(info.title, texts::kInfoTitle, "about box title");
  check_bytes(info.text, texts::kAbout, "about box text");
  check(info.icon == "none", "about box has no icon (" + info.icon + ")");
  check(GetWindow(box, GW_OWNER) == nullptr, "about box has no owner");
  check(!IsWindowEnabled(main), "main window takes no input while the box is open");
  close_box(box);
  check(wait_until([&] { return IsWindowEnabled(main) != 0; }, 2000), "main window enabled again");
  close_with_escape(p, main, "on the main window");
  return 0;
}

// --- drag and drop ----------------------------------------------------------------------

struct Fixture {
  const char* source;  // in the data directory
  std::string name;    // copied under this name
  uint32_t top, bottom;  // the picture's two halves, 0xRRGGBB
  int tolerance;
};

std::string copy_fixture(const RunDir& dir, const std::string& data, const Fixture& f) {
  const std::string to = dir.file(f.name);
  if (!copy_file(data + "\\" + f.source, to)) throw Failure(std::string("cannot copy ") + f.source);
  return to;
}

// Drops `paths` at `where`, reads the box the program answers with and closes it.
BoxInfo drop_and_answer(Program& p, DragSource& drag, const std::vector<std::string>& paths,
                        POINT where, const std::function<void()>& while_open = {}) {
  drag.drop(paths, where);
  HWND box = p.wait_message_box();
  const BoxInfo info = read_box(box);
  if (while_open) while_open();
  close_box(box);
  if (!drag.wait_done(5000)) throw Failure("DoDragDrop did not return after the drop");
  return info;
}

int scenario_drop_images(const std::string& exe, const std::string& data) {
  RunDir dir("drop");
  Program p(start_copy(dir, exe));
  const Fixture png{"halves.png", "halves.png", 0xFF0000, 0x0000FF, 0};
  const Fixture jpeg{"halves.jpg", std::string(texts::kAvatarName) + ".jpg", 0xFFFF00, 0x000000, 12};
  const Fixture bmp{"halves.bmp", "halves.bmp", 0x00FF00, 0xFFFFFF, 0};
  const Fixture gif{"halves.gif", "halves.gif", 0x00FFFF, 0xFF0000, 0};
  const uint32_t gif_second_top = 0xFF00FF, gif_second_bottom = 0x00FF00;
  pass_welcome(p, false);
  DragSource drag;
  HWND pic = p.control(ids::kPicBox1), avatar = p.control(ids::kPicBox2);
  const Image stored_avatar = settled_capture(avatar);

  struct Case {
    const Fixture* fixture;
    int target;      // child id of the control the file is dropped on
    const char* on;  // for the log
  };
  const Case cases[] = {{&png, ids::kPicBox1, "the picture area"},
                        {&jpeg, ids::kEdit3, "edit box 3"},
                        {&bmp, ids::kButton4, "button 4"},
                        {&gif, ids::kPicBox1, "the picture area"}};
  for (const Case& c : cases) {
    const std::string path = copy_fixture(dir, data, *c.fixture);
    const std::string label = "drop " + printable(c.fixture->name) + " on " + c.on;
    const Image area_before = settled_capture(pic);
    HWND target = p.control(c.target);
    const POINT where = c.target == ids::kPicBox1 ? centre_on_screen(target, 600, 300) : centre_on_screen(target);
    Image avatar_now;
    const BoxInfo info = drop_and_answer(p, drag, {path}, where, [&] {
      // The box's own message loop repaints the picture area.
      wait_until(
          [&] {
            avatar_now = capture_window(avatar);
            return avatar_mismatches(avatar_now, c.fixture->top, c.fixture->bottom, c.fixture->tolerance) == 0 ||
                   (c.fixture == &gif &&
                    avatar_mismatches(avatar_now, gif_second_top, gif_second_bottom, 0) == 0);
          },
          3000);
    });
    // The box lay over the picture area: compare once the area under it is painted again.
    Image area_now;
    wait_until(
        [&] {
          area_now = capture_window(pic);
          return differences_outside(area_before, area_now, kAvatarRect) == 0;
        },
        2000);
    check_bytes(info.title, texts::kHintTitle, label + ": box title");
    check_bytes(info.text, texts::kImportDone, label + ": box text");
    check(info.icon == "information", label + ": information icon (" + info.icon + ")");
    const int wrong = std::min(avatar_mismatches(avatar_now, c.fixture->top, c.fixture->bottom, c.fixture->tolerance),
                               c.fixture == &gif ? avatar_mismatches(avatar_now, gif_second_top, gif_second_bottom, 0)
                                                 : 1 << 30);
    check(wrong == 0, label + ": avatar shows the picture stretched, top " + hex(avatar_now.at(27, 10)) +
                          " bottom " + hex(avatar_now.at(27, 46)) + " (" + std::to_string(wrong) +
                          " pixels off)");
    check(avatar_now != stored_avatar, label + ": avatar is no longer the stored one");
    std::string at;
    const int changed = differences_outside(area_before, area_now, kAvatarRect, &at);
    check(changed == 0, label + ": rest of the picture area, overlay texts included, redrawn unchanged (" +
                            std::to_string(changed) + " pixels differ" + at +
                            windows_covering(p.main_window()) + ")");
    check(p.message_box() == nullptr, label + ": no other box followed");
  }
  // The GIF plays: both frames are seen within a few frame delays.
  std::set<uint32_t> tops;
  wait_until(
      [&] {
        tops.insert(capture_window(avatar).at(27, 10));
        return tops.count(gif.top) && tops.count(gif_second_top);
      },
      3000);
  check(tops.count(gif.top) && tops.count(gif_second_top),
        "animated GIF shows both frames (" + std::to_string(tops.size()) + " colours seen)");
  close_with_escape(p, p.main_window(), "on the main window");
  return 0;
}

int scenario_drop_rejects(const std::string& exe, const std::string& data) {
  RunDir dir("reject");
  Program p(start_copy(dir, exe));
  const Fixture png{"halves.png", "halves.png", 0, 0, 0};
  const Fixture bmp{"halves.bmp", "halves.bmp", 0, 0, 0};
  const Fixture text{"notes.txt", "notes.txt", 0, 0, 0};
  const std::string folder = dir.file("folder");
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string png_path = copy_fixture(dir, data, png), bmp_path = copy_fixture(dir, data, bmp);
  const std::string text_path = copy_fixture(dir, data, text);
  pass_welcome(p, false);
  DragSource drag;
  HWND pic = p.control(ids::kPicBox1), avatar = p.control(ids::kPicBox2);
  const Image stored_avatar = settled_capture(avatar);
  const Image area = settled_capture(pic);

  struct Case {
    const char* what;
    std::vector<std::string> paths;
    const char* says;
  };
  const Case cases[] = {{"a text file", {text_path}, texts::kImportFailed},
                        {"two images at once", {png_path, bmp_path}, texts::kImportSeveralFiles},
                        {"a folder", {folder}, texts::kImportUnreadable}};
  for (const Case& c : cases) {
    const std::string label = std::string("drop ") + c.what;
    Image avatar_now;
    const BoxInfo info = drop_and_answer(p, drag, c.paths, centre_on_screen(pic, 600, 300), [&] {
      Sleep(300);  // time for a repaint that must not change anything
      avatar_now = capture_window(avatar);
    });
    check_bytes(info.title, texts::kHintTitle, label + ": box title");
    check_bytes(info.text, c.says, label + ": box text");
    check(info.icon == "warning", label + ": warning icon (" + info.icon + ")");
    check(avatar_now == stored_avatar, label + ": avatar pixels unchanged");
  }
  // The boxes lay over the picture area: give it time to be painted again.
  check(wait_until([&] { return capture_window(pic) == area; }, 2000),
        "picture area unchanged after the refused drops" + windows_covering(p.main_window()));
  close_with_escape(p, p.main_window(), "on the main window");
  return 0;
}

// A file dropped on a button leaves the button as it was: after each drop and its box, a
// press on the caption opens nothing (a half-finished click on the button would fire now).
int scenario_drop_on_buttons(const std::string& exe, const std::string& data) {
  RunDir dir("buttons");
  Program p(start_copy(dir, exe));
  const std::string path = copy_fixture(dir, data, Fixture{"halves.png", "halves.png", 0, 0, 0});
  pass_welcome(p, false);
  DragSource drag;
  HWND main = p.main_window();
  RECT frame{};
  GetWindowRect(main, &frame);
  const POINT caption{frame.left + 200, frame.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
  const struct { int id; const char* name; } buttons[] = {
      {ids::kButton1, "button 1"}, {ids::kButton2, "button 2"}, {ids::kButton3, "button 3"}, {ids::kButton4, "button 4"}};
  for (const auto& b : buttons) {
    const std::string label = std::string("drop on ") + b.name;
    const BoxInfo info = drop_and_answer(p, drag, {path}, centre_on_screen(p.control(b.id)));
    check_bytes(info.text, texts::kImportDone, label + ": box text");
    click_at(caption);
    Sleep(500);
    HWND box = p.message_box();
    check(box == nullptr, label + ": a press on the caption afterwards opens no box" +
                              (box ? " (opened: " + printable(read_box(box).text) + ")" : std::string()));
    if (box) close_box(box);
    const LRESULT state = SendMessageA(p.control(b.id), BM_GETSTATE, 0, 0);
    check(!(state & BST_PUSHED), label + ": the button is not left pushed");
  }
  close_with_escape(p, main, "on the main window");
  return 0;
}

// --- demo: a scripted session for scripts/run --------------------------------------------

int scenario_demo(const std::string& exe, const std::string& picture, const std::string& out_dir) {
  Program p(exe);
  pass_welcome(p, false);
  printf("welcome box closed\n");
  const std::pair<int, const char*> values[] = {{ids::kEdit1, "1234567890"},
                                                {ids::kEdit3, texts::kNickname},
                                                {ids::kEdit2, "88888"},
                                                {ids::kEdit4, "6666"}};
  for (const auto& [edit, value] : values) type_bytes(p.control(edit), value);
  SendMessageA(p.control(ids::kButton1), BM_CLICK, 0, 0);
  printf("typed the values and pressed the generate button\n");
  {
    DragSource drag;
    const BoxInfo info =
        drop_and_answer(p, drag, {picture}, centre_on_screen(p.control(ids::kPicBox1), 600, 300));
    check_bytes(info.text, texts::kImportDone, "dropped " + printable(picture));
  }
  settled_capture(p.control(ids::kPicBox1));  // as a person would, look before saving
  PostMessageA(p.control(ids::kButton2), BM_CLICK, 0, 0);
  HWND box = p.wait_message_box();
  check_bytes(read_box(box).title, texts::kSavedTitle, "saved the picture");
  close_box(box);
  SetForegroundWindow(p.main_window());  // the drag window was active last: show an active caption
  settled_capture(p.main_window());     // the area under the closed box is painted again
  RECT r{};
  GetWindowRect(p.main_window(), &r);
  const std::string shot = out_dir + "\\screenshot.bmp";
  check(write_bmp(shot, capture_screen(r)), "wrote " + printable(shot));
  close_with_escape(p, p.main_window(), "on the main window");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 3) {
    fprintf(stderr,
            "usage: kestrune_driver startup|missing-gdiplus|save|about|drop-images|drop-rejects|demo "
            "KESTRUNE_EXE [DATA_DIR | STAND_IN_DLL | PICTURE OUT_DIR]\n");
    return 2;
  }
  const std::string scenario = argv[1], exe = argv[2];
  const std::string arg3 = argc > 3 ? argv[3] : "", arg4 = argc > 4 ? argv[4] : "";
  start_watchdog(scenario == "demo" ? 60000 : 90000);
  // Tests run by hand meanwhile must not catch our drops or cover what we capture.
  if (!use_own_desktop("KestruneE2E")) printf("note: running on the shared desktop\n");
  try {
    if (scenario == "startup") scenario_startup(exe);
    else if (scenario == "missing-gdiplus") scenario_missing_gdiplus(exe, arg3);
    else if (scenario == "save") scenario_save(exe);
    else if (scenario == "about") scenario_about(exe);
    else if (scenario == "soak") scenario_soak(exe);
    else if (scenario == "save-at-root") scenario_save_at_root(exe, arg3);
    else if (scenario == "drop-images") scenario_drop_images(exe, arg3);
    else if (scenario == "drop-rejects") scenario_drop_rejects(exe, arg3);
    else if (scenario == "drop-on-buttons") scenario_drop_on_buttons(exe, arg3);
    else if (scenario == "demo") scenario_demo(exe, arg3, arg4);
    else {
      fprintf(stderr, "unknown scenario %s\n", scenario.c_str());
      return 2;
    }
  } catch (const Failure& e) {
    printf("FAIL %s\n", e.what());
    return 1;
  }
  printf("%s: %d failed check(s)\n", scenario.c_str(), failures());
  return failures() ? 1 : 0;
}
