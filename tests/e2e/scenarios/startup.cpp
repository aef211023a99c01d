// Start-up: the welcome box first, then the window, its controls, typing and focus.
#include "scenarios.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "scaffold.h"

namespace e2e {

namespace {

// One expected control: its id, which window it is a child of, its class, its rectangle relative
// to that parent, whether it is visible, and, when text is not null, its text byte for byte.
struct ControlRow {
  int id, parent;  // parent: 0 the main window, else the child id of 图片框1
  const char* cls;
  int left, top, width, height;
  bool visible;
  const char* text;  // null: not checked
};

// check_controls looks each row up by id, so row order does not matter. There are 14 rows under
// the main window and 6 under picture box 1, the same counts the stacking check expects, so adding
// a control here also means changing those counts. The drop target is the only row expected
// hidden.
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

// The window must be centred with integer division, so an odd leftover pixel goes to the right and
// bottom. The size must be exactly kWidth by kHeight, the class WTWindow, and the title the
// expected bytes.
void check_window(Program& p) {
  HWND main = p.main_window();
  RECT r{};
  GetWindowRect(main, &r);
  const int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
  char what[160];
  // The message carries the actual rectangle and screen size, so a failing log shows how far off
  // the window is.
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
  // WS_CAPTION is two bits, so the equality test needs both. Without WS_THICKFRAME and
  // WS_MAXIMIZEBOX the window cannot be resized.
  check((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) && (style & WS_MINIMIZEBOX) &&
            !(style & WS_MAXIMIZEBOX) && !(style & WS_THICKFRAME),
        "fixed frame with caption, system menu and minimize box, no maximize box (style " +
            hex(static_cast<uint32_t>(style)) + ")");
  check(GetWindow(main, GW_OWNER) == nullptr && GetMenu(main) == nullptr, "no owner, no menu");
}

// A missing control counts as one failure and its row is skipped. Otherwise one combined check
// covers class (case-insensitive), parent, rectangle, visibility and enabled state, so every
// control, the hidden one included, must be enabled.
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

// Each case clears the box, sends the typed bytes one WM_CHAR at a time and compares the result.
// The cases show the filters: boxes 1 and 2 keep digits and '-' and drop '.', letters and '+',
// with different length limits, while boxes 3 and 4 keep whatever is typed.
void check_typing(Program& p) {
  struct Case {
    int edit;
    std::string typed, expected;
  };
  // Lets edit box 4 show that it keeps a long text whole.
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
    // WM_SETTEXT is not filtered the way typing is, so it empties the box whatever it held.
    // Clearing again afterwards means the next case and the later Esc step start from an empty
    // box.
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    type_bytes(edit, c.typed);
    // The log shortens typed text to 40 bytes, and printable turns control bytes such as the
    // Backspace into escapes.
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
  // Focus is read before the Tab is posted so the wait can spot the move. If focus never moves,
  // the wait gives up after its limit and the same id is logged twice, which then fails the order
  // check.
  HWND focus = p.focus();
  const DWORD mine = GetCurrentThreadId(), theirs = p.gui_thread();
  BYTE keys[256] = {};
  if (shift) {
    // GetKeyboardState is read first so every other key keeps its state, and both VK_SHIFT and
    // VK_LSHIFT are set so either kind of query sees Shift.
    AttachThreadInput(mine, theirs, TRUE);
    GetKeyboardState(keys);
    keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
    SetKeyboardState(keys);
  }
  post_key(focus, VK_TAB);
  wait_until([&] { return p.focus() != focus; }, 10000);
  if (shift) {
    // Shift is released only after focus has moved, so the program's later key handling does not
    // see it held.
    keys[VK_SHIFT] = keys[VK_LSHIFT] = 0;
    SetKeyboardState(keys);
    AttachThreadInput(mine, theirs, FALSE);
  }
}

// n Tabs from edit box 1 go through all eight stops and wrap back to it, so each string lists n +
// 1 ids. Shift+Tab must give the same ring reversed.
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

}  // namespace

// The order matters: check_focus_order ends with focus back on edit box 1, which the check before
// Esc relies on, and check_typing leaves every box empty.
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
  // Text is typed first so that Esc is pressed in a box that is not empty.
  type_bytes(edit, "42");
  close_with_escape(p, edit, "with the focus in edit box 1");
  return 0;
}

}  // namespace e2e
