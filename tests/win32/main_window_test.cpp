// The main window as built from the layout table: window, controls, stacking, edit boxes
// and keyboard handling.
#include <gtest/gtest.h>

#include <string>

#include "support/app_window.h"
#include "support/pixels.h"
#include "ui/layout_table.h"

using namespace kestrune;

namespace {

std::string class_of(HWND w) {
  char name[64] = {};
  GetClassNameA(w, name, sizeof name);
  return name;
}

std::string text_of(HWND w) {
  char text[512] = {};
  GetWindowTextA(w, text, sizeof text);
  return text;
}

// Each byte goes in as its own WM_CHAR with a repeat count of 1, so the edit box's filter sees
// every character; iterating as unsigned char keeps bytes above 0x7F from turning into negative
// WPARAM values.
void type(HWND edit, const std::string& bytes) {
  for (unsigned char c : bytes) SendMessageA(edit, WM_CHAR, c, 1);
}

// The key-down goes first to the window's pre_translate, as the message loop would send it; only a
// key that pre_translate does not take is translated and dispatched, so Tab and Escape reach the
// window's own handling.
void press(AppWindow& app, HWND target, WPARAM key) {
  MSG msg{target, WM_KEYDOWN, key, 1, 0, {}};
  if (!app.window().pre_translate(msg)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

TEST(MainWindow, WindowGeometryClassAndStyles) {
  AppWindow app;
  HWND w = app.hwnd();
  ASSERT_TRUE(IsWindowVisible(w));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 960);
  EXPECT_EQ(r.bottom - r.top, 583);
  // The window is centred on the primary screen: a screen 1920 wide gives a left edge of (1920 -
  // 960) / 2 = 480.
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 960) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 583) / 2);
  EXPECT_EQ(class_of(w), "WTWindow");
  EXPECT_EQ(text_of(w), main_window_spec().title);
  const LONG style = GetWindowLongA(w, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_CLIPCHILDREN);
  EXPECT_EQ(GetWindow(w, GW_OWNER), nullptr);
  EXPECT_EQ(GetMenu(w), nullptr);
  EXPECT_EQ(GetClassLongA(w, GCL_STYLE), static_cast<DWORD>(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(GetClassLongPtrA(w, GCLP_HBRBACKGROUND)), GetStockObject(HOLLOW_BRUSH));
  EXPECT_NE(SendMessageA(w, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageA(w, WM_GETICON, ICON_SMALL, 0), 0);
}

TEST(MainWindow, ControlsAtTheirPlacesStackedByNumber) {
  AppWindow app;
  for (const ControlSpec& row : layout_controls()) {
    HWND c = app.control(row.number);
    ASSERT_NE(c, nullptr) << row.number;
    HWND parent = row.parent == ids::kMainWindow ? app.hwnd() : app.control(row.parent);
    EXPECT_EQ(GetParent(c), parent) << row.number;
    EXPECT_EQ(GetDlgCtrlID(c), child_window_id(row.number));
    RECT r;
    GetWindowRect(c, &r);
    // GetWindowRect is in screen coordinates; mapping both corners into the parent lets them be
    // compared with the layout table's left and top.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, row.left) << row.number;
    EXPECT_EQ(r.top, row.top) << row.number;
    EXPECT_EQ(r.right - r.left, row.width) << row.number;
    EXPECT_EQ(r.bottom - r.top, row.height) << row.number;
    EXPECT_EQ(IsWindowVisible(c) != FALSE, row.visible) << row.number;
    EXPECT_TRUE(IsWindowEnabled(c));
  }
  // Among siblings, larger numbers lie above smaller ones.
  for (HWND parent : {app.hwnd(), app.control(ids::kPicBox1)}) {
    // GW_CHILD yields the topmost child and GW_HWNDNEXT walks downward, so numbers must strictly
    // fall; starting at UINT32_MAX lets the first child pass.
    uint32_t previous = UINT32_MAX;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      uint32_t number = 0;
      for (const ControlSpec& row : layout_controls())
        if (app.control(row.number) == c) number = row.number;
      // A child window that no layout row produced fails here.
      ASSERT_NE(number, 0u);
      EXPECT_LT(number, previous);
      previous = number;
    }
  }
  EXPECT_EQ(class_of(app.control(ids::kEditBox1)), "Edit");
  EXPECT_TRUE(GetWindowLongA(app.control(ids::kEditBox1), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_TRUE(GetWindowLongA(app.control(ids::kTransLabel1), GWL_EXSTYLE) & WS_EX_TRANSPARENT);
  EXPECT_FALSE(GetWindowLongA(app.control(ids::kButton1), GWL_STYLE) & BS_DEFPUSHBUTTON);
  EXPECT_EQ(text_of(app.control(ids::kButton3)), "  ");
}

TEST(MainWindow, EditBoxFiltersAndLimits) {
  AppWindow app;
  HWND e1 = app.control(ids::kEditBox1), e2 = app.control(ids::kEditBox2),
       e3 = app.control(ids::kEditBox3), e4 = app.control(ids::kEditBox4);
  EXPECT_EQ(SendMessageA(e1, EM_GETLIMITTEXT, 0, 0), 10);
  EXPECT_EQ(SendMessageA(e2, EM_GETLIMITTEXT, 0, 0), 15);
  EXPECT_GT(SendMessageA(e3, EM_GETLIMITTEXT, 0, 0), 30000);
  type(e1, "1a.2-b3");
  EXPECT_EQ(text_of(e1), "12-3");
  type(e1, "456789012");
  // The limit is 10 and "12-3" already holds 4, so only "456789" of the typed digits fit.
  EXPECT_EQ(text_of(e1), "12-3456789");  // the 11th character is refused
  type(e1, "\b");
  EXPECT_EQ(text_of(e1), "12-345678");   // Backspace passes the filter
  type(e2, "1234567890123456789");
  EXPECT_EQ(text_of(e2), "123456789012345");
  for (wchar_t c : std::wstring(L"\x5C0F\x660E&A")) SendMessageW(e3, WM_CHAR, c, 1);  // 小明&A
  EXPECT_EQ(text_of(e3), "\xD0\xA1\xC3\xF7&A");
  SendMessageW(e1, WM_CHAR, 0x5C0F, 1);  // a Chinese character is not an integer digit
  EXPECT_EQ(text_of(e1), "12-345678");
  // 300 characters stay under text_of's 512-byte buffer, so the whole text can be compared.
  const std::string long_text(300, 'x');
  type(e4, long_text);
  EXPECT_EQ(text_of(e4), long_text);
  // Pasted text is not filtered, only cut to the limit.
  SetWindowTextA(e2, "");
  if (OpenClipboard(app.hwnd())) {
    EmptyClipboard();
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 32);
    // The 18 characters and their terminator fit in the 32-byte block.
    strcpy(static_cast<char*>(GlobalLock(g)), "ab12cd34ef56gh78ij");
    GlobalUnlock(g);
    SetClipboardData(CF_TEXT, g);
    CloseClipboard();
    SendMessageA(e2, WM_PASTE, 0, 0);
    // The paste keeps letters the typing filter would drop and stops at the 15-character limit of
    // this box.
    EXPECT_EQ(text_of(e2), "ab12cd34ef56gh7");
  }
}

TEST(MainWindow, TabOrderWrapsBothWaysAndFirstFocusIsTheFirstBox) {
  AppWindow app;
  EXPECT_EQ(GetFocus(), app.control(ids::kEditBox1));
  const std::vector<uint32_t> order = tab_sequence();
  // Pressing Tab once per entry makes the last press wrap round to order[0], the box that had
  // focus at the start.
  for (size_t i = 1; i <= order.size(); ++i) {
    press(app, GetFocus(), VK_TAB);
    EXPECT_EQ(GetFocus(), app.control(order[i % order.size()])) << i;
  }
  BYTE keys[256];
  GetKeyboardState(keys);
  // The high bit marks Shift as held in this thread's keyboard state; it is cleared again below so
  // that later presses are plain ones.
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  press(app, GetFocus(), VK_TAB);
  EXPECT_EQ(GetFocus(), app.control(ids::kButton4));  // Shift+Tab from 编辑框1
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  // Enter moves nothing and types nothing.
  SetFocus(app.control(ids::kEditBox3));
  // Return goes to an edit box that is empty at this point, so any typed character would show in
  // its text.
  press(app, GetFocus(), VK_RETURN);
  EXPECT_EQ(GetFocus(), app.control(ids::kEditBox3));
  EXPECT_EQ(text_of(app.control(ids::kEditBox3)), "");
}

TEST(MainWindow, EscapeClosesFromAnEditBox) {
  AppWindow app;
  HWND w = app.hwnd();
  SetFocus(app.control(ids::kEditBox2));
  press(app, GetFocus(), VK_ESCAPE);
  // Escape destroys the main window, so its handle is no longer a window.
  EXPECT_FALSE(IsWindow(w));
}
