/*
 * Builds the main window from the layout table and handles its messages. build creates the hidden
 * window, then each control, moves controls into their parent controls, stacks siblings, shows the
 * controls, raises the created event and only then shows the window. window_proc ties the object
 * to its window through GWLP_USERDATA from WM_NCCREATE to WM_NCDESTROY. Keys are taken in
 * pre_translate before dispatch, focus is remembered across deactivation, and button clicks reach
 * the event handlers by child identifier.
 */
#include "ui/main_window.h"

#include <algorithm>

#include "ui/busy_cursor.h"
#include "ui/control_factory.h"
#include "ui/fonts.h"
#include "ui/keyboard_rules.h"
#include "ui/layout_table.h"

namespace kestrune {

namespace {

MainWindow* g_main_window = nullptr;

HINSTANCE instance() { return GetModuleHandleA(nullptr); }

// True for the main window or any descendant; a null handle, as thread messages carry, is never
// ours.
bool is_our_window(HWND main, HWND w) { return w && (w == main || IsChild(main, w)); }

// Whether the edit box `edit` has text selected.
bool has_selection(HWND edit) {
  DWORD start = 0, end = 0;
  // EM_GETSEL writes the start and end character positions; equal ones, say 4 and 4, are a bare
  // caret.
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return start != end;
}

}  // namespace

MainWindow* main_window() { return g_main_window; }

MainWindow::MainWindow(MainWindowEvents events) : events_(std::move(events)) {}

MainWindow::~MainWindow() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  controls_.clear();
  if (g_main_window == this) g_main_window = nullptr;
}

Control* MainWindow::control(uint32_t number) const {
  for (const auto& c : controls_)
    if (c->number() == number) return c.get();
  return nullptr;
}

bool MainWindow::build() {
  // Set first so main_window() already answers while the window is created and while the created
  // event runs.
  g_main_window = this;
  if (!create_window() || !create_controls()) {
    if (hwnd_) DestroyWindow(hwnd_);
    return false;
  }
  // Stacking and showing wait for the second pass of create_controls, so every control already
  // sits in its final parent.
  stack_siblings();
  for (const auto& c : controls_) c->show_initially();
  if (events_.created) events_.created();
  // The created handler may have closed the window.
  if (!hwnd_ || !IsWindow(hwnd_)) return true;
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
  return true;
}

bool MainWindow::create_window() {
  const WindowSpec& row = main_window_spec();
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  // A class already registered under this name in this module is used as it is, so only the first
  // build registers it.
  if (!GetClassInfoExA(instance(), row.class_name, &wc)) {
    wc = WNDCLASSEXA{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
    wc.lpszClassName = row.class_name;
    if (!RegisterClassExA(&wc)) return false;
  }
  // Centred on the full primary screen (not the work area); may be negative on small screens.
  const int x = centred_origin(GetSystemMetrics(SM_CXSCREEN), row.width);
  // E.g. a 768-pixel screen height and a 600-pixel window give y = 84; a 500-pixel screen gives
  // -50.
  const int y = centred_origin(GetSystemMetrics(SM_CYSCREEN), row.height);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  // `this` travels as the creation parameter that window_proc picks up at WM_NCCREATE.
  hwnd_ = CreateWindowExA(0, row.class_name, row.title, style, x, y, row.width, row.height,
                          nullptr, nullptr, instance(), this);
  if (!hwnd_) return false;
  RECT r;
  GetWindowRect(hwnd_, &r);
  if (r.right - r.left != row.width || r.bottom - r.top != row.height)
    SetWindowPos(hwnd_, nullptr, x, y, row.width, row.height, SWP_NOZORDER | SWP_NOACTIVATE);
  // Each size is loaded separately so each gets its own image of the icon group; the members
  // destroy them.
  large_icon_.reset(static_cast<HICON>(LoadImageA(instance(), row.icon, IMAGE_ICON, 32, 32, 0)));
  small_icon_.reset(static_cast<HICON>(LoadImageA(instance(), row.icon, IMAGE_ICON, 16, 16, 0)));
  if (large_icon_) SendMessageA(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon_.get()));
  if (small_icon_) SendMessageA(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_.get()));
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(default_gui_font()), FALSE);
  return true;
}

bool MainWindow::create_controls() {
  // Created in ascending control number, all first as children of the main window.
  for (const ControlSpec& row : layout_controls()) {
    std::unique_ptr<Control> c = make_control(row, events_);
    if (!c || !c->create(hwnd_, child_window_id(row.number))) return false;
    controls_.push_back(std::move(c));
  }
  // Then those that lie in another control move into it, keeping their numbers.
  for (const auto& c : controls_) {
    // Runs after every control exists, so a parent with a larger number than its child is found
    // too.
    if (c->row().parent == ids::kMainWindow) continue;
    Control* parent = control(c->row().parent);
    if (!parent || !SetParent(c->hwnd(), parent->hwnd())) return false;
    SetWindowPos(c->hwnd(), nullptr, c->row().left, c->row().top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return true;
}

void MainWindow::stack_siblings() {
  // Larger control numbers lie above smaller ones among siblings.
  std::vector<Control*> by_number;
  for (const auto& c : controls_) by_number.push_back(c.get());
  // Descending, each placed just below the previous: with 7, 4 and 2, 7 ends on top and 2 lowest.
  std::sort(by_number.begin(), by_number.end(),
            [](Control* a, Control* b) { return a->number() > b->number(); });
  // Only siblings under the main window or kPicBox1 are restacked; a control with another parent
  // keeps its place.
  for (uint32_t parent : {ids::kMainWindow, ids::kPicBox1}) {
    HWND above = HWND_TOP;
    for (Control* c : by_number) {
      if (c->row().parent != parent) continue;
      SetWindowPos(c->hwnd(), above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      above = c->hwnd();
    }
  }
}

bool MainWindow::pre_translate(MSG& msg) {
  if (msg.message != WM_KEYDOWN || !is_our_window(hwnd_, msg.hwnd)) return false;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0,
             alt = GetKeyState(VK_MENU) < 0;
  switch (msg.wParam) {
    case VK_ESCAPE:
      if (ctrl || shift || alt) return false;
      // The same close request as the close box, whichever control has the focus.
      SendMessageA(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
      return true;
    case VK_TAB:
      // Shift+Tab moves backward; Ctrl+Tab and Alt+Tab pass on to the focused control.
      if (ctrl || alt) return false;
      move_focus(shift);
      return true;
    case VK_RETURN:
      // No default button: Enter neither clicks nor moves the focus (and does not beep).
      return true;
    case 'C':
    case 'V':
    case VK_INSERT:
      switch (clipboard_keys(static_cast<unsigned>(msg.wParam), ctrl, shift, alt)) {
        case ClipboardKeys::Paste:
          // The paste handler decides whether the keys are consumed; without one they go on to the
          // focused control.
          return events_.paste_keys && events_.paste_keys(focus_in_entry_box(msg.hwnd), key_repeats(msg.lParam));
        case ClipboardKeys::Copy: {
          const bool in_entry_box = focus_in_entry_box(msg.hwnd);
          // A selection is asked for only inside an entry box; when this returns false the key
          // reaches the focused control.
          if (!events_.copy_keys || !copy_goes_to_picture(in_entry_box, in_entry_box && has_selection(msg.hwnd)))
            return false;
          // Keys held down repeat: the picture is copied once.
          if (!key_repeats(msg.lParam)) events_.copy_keys();
          return true;
        }
        case ClipboardKeys::None:
          return false;
      }
      return false;
    default:
      return false;
  }
}

bool MainWindow::focus_in_entry_box(HWND focus) const {
  for (const auto& c : controls_)
    if (c->row().kind == ControlKind::EditBox && (c->hwnd() == focus || IsChild(c->hwnd(), focus))) return true;
  return false;
}

void MainWindow::move_focus(bool backward) {
  const std::vector<uint32_t> stops = tab_sequence();
  std::vector<bool> usable;
  int current = -1;
  HWND focus = GetFocus();
  // usable runs parallel to stops; current stays -1 when the focus is on no tab stop.
  for (size_t i = 0; i < stops.size(); ++i) {
    HWND w = control(stops[i])->hwnd();
    usable.push_back(IsWindowVisible(w) && IsWindowEnabled(w));
    if (w == focus || IsChild(w, focus)) current = static_cast<int>(i);
  }
  const int next = next_tab_stop(usable, current, backward);
  if (next >= 0) SetFocus(control(stops[static_cast<size_t>(next)])->hwnd());
}

void MainWindow::restore_focus() {
  HWND target = focus_before_deactivation_;
  // The remembered window only while it still exists inside this window; else the first visible,
  // enabled tab stop.
  if (!target || !IsWindow(target) || !IsChild(hwnd_, target)) {
    target = nullptr;
    for (uint32_t number : tab_sequence()) {
      HWND w = control(number)->hwnd();
      if (IsWindowVisible(w) && IsWindowEnabled(w)) {
        target = w;
        break;
      }
    }
  }
  if (target) SetFocus(target);
}

void MainWindow::on_command(int child_id, int code) {
  // Only clicks matter; the child identifier picks the handler, and an empty handler is skipped.
  if (code != BN_CLICKED) return;
  const std::pair<uint32_t, const std::function<void()>*> buttons[] = {
      {ids::kButton1, &events_.generate_clicked}, {ids::kButton2, &events_.save_clicked},
      {ids::kButton3, &events_.link_clicked}, {ids::kButton4, &events_.about_clicked}};
  for (const auto& [number, handler] : buttons)
    if (child_window_id(number) == child_id && *handler) (*handler)();
}

LRESULT CALLBACK MainWindow::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // WM_NCCREATE is the first message carrying the creation parameter; earlier ones find no object
  // and go to DefWindowProcA.
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, msg, wp, lp);
  return self->handle_message(msg, wp, lp);
}

LRESULT MainWindow::handle_message(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // the paint fills the background itself
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      // The whole update region is filled with the button-face colour, as the class brush is
      // hollow.
      FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_COMMAND:
      // A zero lParam means a menu or accelerator, not a control, and is ignored.
      if (lp) on_command(LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) focus_before_deactivation_ = focus;
      } else if (!HIWORD(wp)) {
        // Reached only when activated while not minimized: a nonzero high word means minimized.
        restore_focus();
      }
      return 0;
    case WM_SETFOCUS:
      restore_focus();
      return 0;
    case WM_HELP:
      return TRUE;  // F1 opens no help
    case WM_SETCURSOR:  // also for the controls: theirs asks this window first
      if (show_busy_cursor(hwnd_)) return TRUE;
      return DefWindowProcA(hwnd_, msg, wp, lp);
    case WM_DESTROY:
      if (events_.destroyed) events_.destroyed();
      return 0;
    case WM_NCDESTROY: {
      // The last message: hwnd_ is cleared so the destructor and build see no window, and the
      // saved handle serves the default call.
      HWND h = hwnd_;
      hwnd_ = nullptr;
      SetWindowLongPtrA(h, GWLP_USERDATA, 0);
      return DefWindowProcA(h, msg, wp, lp);
    }
    default:
      return DefWindowProcA(hwnd_, msg, wp, lp);
  }
}

}  // namespace kestrune
