/*
 * Base for child controls. A control is either a window of its own registered class, run by
 * class_proc, or a system control subclassed through subclass_proc. Both find the Control object
 * through a window property and pass each message to the virtual handle_message, which by default
 * falls back to the original procedure or DefWindowProcA. The property and any subclass are
 * removed on WM_NCDESTROY or in the destructor, whichever comes first, so a destroyed object is
 * not reached through its window. Position, size, visibility and enabled state are read from and
 * written to the live window, in parent coordinates.
 */
#include "ui/control.h"

#include "ui/control_numbers.h"

namespace kestrune {

namespace {
constexpr char kControlProp[] = "Kestrune.Control";
HINSTANCE instance() { return GetModuleHandleA(nullptr); }
}  // namespace

Control::~Control() {
  // If the window is already gone, WM_NCDESTROY has cleaned up and nothing is left to undo.
  if (hwnd_ && IsWindow(hwnd_)) {
    RemovePropA(hwnd_, kControlProp);
    if (original_proc_) {
      const auto original = reinterpret_cast<LONG_PTR>(original_proc_);
      // The original procedure goes back through the same character set that replaced it.
      unicode_ ? SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, original)
               : SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, original);
    }
  }
}

bool Control::register_class(const char* class_name, UINT class_style, HBRUSH background) {
  WNDCLASSEXA existing = {};
  existing.cbSize = sizeof existing;
  // A class registered by an earlier control is reused as it is, without registering it again.
  if (GetClassInfoExA(instance(), class_name, &existing)) return true;
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = class_style;
  wc.lpfnWndProc = class_proc;
  wc.hInstance = instance();
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = class_name;
  return RegisterClassExA(&wc) != 0;
}

bool Control::create_window(DWORD ex_style, const char* class_name, const char* text, DWORD style,
                            HWND parent, int child_id) {
  // The object pointer is passed as the creation parameter so class_proc can attach it at
  // WM_NCCREATE; messages sent during creation then already reach the object.
  hwnd_ = CreateWindowExA(ex_style, class_name, text, style | WS_CHILD, row_.left, row_.top,
                          row_.width, row_.height, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(child_id)), instance(), this);
  // Set here as well for system classes, which never pass through class_proc; subclass_proc relies
  // on this property.
  if (hwnd_) SetPropA(hwnd_, kControlProp, this);
  return hwnd_ != nullptr;
}

void Control::subclass(bool unicode) {
  unicode_ = unicode;
  const auto proc = reinterpret_cast<LONG_PTR>(subclass_proc);
  // The W or A setter decides whether the window keeps Unicode messages; default_handling then
  // calls the original procedure through the matching CallWindowProc.
  original_proc_ = reinterpret_cast<WNDPROC>(unicode ? SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, proc)
                                                     : SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, proc));
}

LRESULT CALLBACK Control::class_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = static_cast<Control*>(GetPropA(hwnd, kControlProp));
  // Messages that arrive before WM_NCCREATE have no object yet and go to DefWindowProcA.
  if (!self && msg == WM_NCCREATE) {
    self = static_cast<Control*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    if (self) {
      self->hwnd_ = hwnd;
      SetPropA(hwnd, kControlProp, self);
    }
  }
  // The object still handles WM_NCDESTROY, but the property is removed first, so any later message
  // for this handle goes to DefWindowProcA.
  if (msg == WM_NCDESTROY) RemovePropA(hwnd, kControlProp);
  return self ? self->handle_message(msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK Control::subclass_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = static_cast<Control*>(GetPropA(hwnd, kControlProp));
  if (!self) return DefWindowProcA(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    // The original procedure handles WM_NCDESTROY first; then the subclass is undone and
    // original_proc_ is cleared, so the destructor does not restore it a second time.
    LRESULT result = self->default_handling(msg, wp, lp);
    const auto original = reinterpret_cast<LONG_PTR>(self->original_proc_);
    self->unicode_ ? SetWindowLongPtrW(hwnd, GWLP_WNDPROC, original)
                   : SetWindowLongPtrA(hwnd, GWLP_WNDPROC, original);
    self->original_proc_ = nullptr;
    RemovePropA(hwnd, kControlProp);
    return result;
  }
  return self->handle_message(msg, wp, lp);
}

LRESULT Control::handle_message(UINT msg, WPARAM wp, LPARAM lp) {
  return default_handling(msg, wp, lp);
}

LRESULT Control::default_handling(UINT msg, WPARAM wp, LPARAM lp) {
  if (original_proc_)
    return unicode_ ? CallWindowProcW(original_proc_, hwnd_, msg, wp, lp)
                    : CallWindowProcA(original_proc_, hwnd_, msg, wp, lp);
  return DefWindowProcA(hwnd_, msg, wp, lp);
}

void Control::show_initially() {
  if (visible_) ShowWindow(hwnd_, SW_SHOWNA);
}

PropertyValue Control::get_property(int property) const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  // Converts the window rectangle from screen coordinates to the parent's client coordinates, the
  // same ones the control was placed with.
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
  switch (property) {
    case props::kLeft: return int32_t{r.left};
    case props::kTop: return int32_t{r.top};
    case props::kWidth: return int32_t{r.right - r.left};
    case props::kHeight: return int32_t{r.bottom - r.top};
    // Reports the stored flag rather than the window's state, so a control hidden only through its
    // parent still reads as visible.
    case props::kVisible: return int32_t{visible_ ? 1 : 0};
    case props::kDisabled: return int32_t{IsWindowEnabled(hwnd_) ? 0 : 1};
    default: return {};
  }
}

void Control::set_property(int property, PropertyValue value) {
  const int32_t v = as_int(value);
  switch (property) {
    case props::kLeft: case props::kTop: case props::kWidth: case props::kHeight: {
      RECT r{};
      GetWindowRect(hwnd_, &r);
      MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
      LONG x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
      (property == props::kLeft ? x : property == props::kTop ? y : property == props::kWidth ? w : h) = v;
      SetWindowPos(hwnd_, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    case props::kVisible:
      visible_ = v != 0;
      ShowWindow(hwnd_, visible_ ? SW_SHOW : SW_HIDE);
      break;
    case props::kDisabled:
      // A Disabled value of 0 enables the window; any other value disables it.
      EnableWindow(hwnd_, v == 0);
      break;
    default:
      break;
  }
}

}  // namespace kestrune
