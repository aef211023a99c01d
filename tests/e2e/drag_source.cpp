/*
 * Drives a drag of files into the program with input the system cannot tell from a person's.
 * DragSource owns a window on a thread of its own; drop_data hands it a data object and then
 * presses, moves and releases the mouse with SendInput, and the window answers the press by
 * running DoDragDrop. data_, button_down_ and drag_done_ are shared by the caller and that thread,
 * and drag_done_ must be back at 1 before another drag starts. The file also holds the plain
 * click, pointer and key helpers.
 */
#include "drag_source.h"

#include <ole2.h>

#include "dropped_data.h"
#include "time_limits.h"
#include "support.h"

namespace e2e {

namespace {

// IUnknown for an object with one interface, freed by its last Release.
template <typename Interface, const IID& kIid>
class ComObject : public Interface {
 public:
  virtual ~ComObject() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (riid == IID_IUnknown || riid == kIid) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return n;
  }

 private:
  // Starts at one: the creator holds the first reference and gives it up with Release, which
  // deletes at zero.
  LONG refs_ = 1;
};

class DropSource final : public ComObject<IDropSource, IID_IDropSource> {
 public:
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

constexpr char kClass[] = "KestruneE2eDragSource";
constexpr UINT kStartDrag = WM_APP + 1;

void send_mouse(DWORD flags, POINT at) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  // SendInput's absolute coordinates run from 0 to 65535 across the screen, and adding w / 2
  // rounds to nearest: with w = 1024, x = 512 gives (33554432 + 512) / 1024 = 32768.
  in.mi.dx = static_cast<LONG>((at.x * 65536 + w / 2) / w);
  in.mi.dy = static_cast<LONG>((at.y * 65536 + h / 2) / h);
  // MOVE is always set, so each event first puts the pointer at `at` and a press lands where it is
  // aimed.
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  SendInput(1, &in, sizeof in);
}

}  // namespace

DragSource::DragSource() {
  ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  thread_ = CreateThread(nullptr, 0, thread_main, this, 0, nullptr);
  if (WaitForSingleObject(ready_, test_support::time_limit(10000)) != WAIT_OBJECT_0 || !window_)
    throw Failure("the drag source window was not created");
}

DragSource::~DragSource() {
  // WM_CLOSE reaches DefWindowProcA, which destroys the window; WM_DESTROY then clears window_ and
  // posts the quit that ends the thread's loop.
  if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(thread_, test_support::time_limit(5000)) != WAIT_OBJECT_0) TerminateThread(thread_, 1);
  CloseHandle(thread_);
  CloseHandle(ready_);
  if (data_) data_->Release();
}

DWORD WINAPI DragSource::thread_main(LPVOID param) {
  auto* self = static_cast<DragSource*>(param);
  join_own_desktop();
  OleInitialize(nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = window_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);
  // Top left of the desktop, clear of the centred main window.
  self->window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClass, "drag source",
                                  WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, nullptr, nullptr,
                                  wc.hInstance, self);
  // Set whether or not the window exists, so the constructor never waits out its limit for a
  // failed creation.
  SetEvent(self->ready_);
  MSG msg;
  while (self->window_ && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  OleUninitialize();
  return 0;
}

LRESULT CALLBACK DragSource::window_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // The DragSource passed to CreateWindowExA is kept in the window; messages before WM_NCCREATE
  // find a null self, and only the cases below, which come after creation, use it.
  if (msg == WM_NCCREATE)
    SetWindowLongPtrA(w, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
  auto* self = reinterpret_cast<DragSource*>(GetWindowLongPtrA(w, GWLP_USERDATA));
  switch (msg) {
    case WM_LBUTTONDOWN: {
      // Recorded before the data check, so drop_data's retry loop sees any press that lands.
      InterlockedExchange(&self->button_down_, 1);
      IDataObject* data = self->data_;
      self->data_ = nullptr;
      if (!data) return 0;
      auto* source = new DropSource;
      DWORD effect = 0;
      // Blocks this thread in the system's drag loop until the drop or cancel is over, the
      // target's handling included.
      DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
      data->Release();
      source->Release();
      InterlockedExchange(&self->drag_done_, 1);
      return 0;
    }
    case WM_DESTROY:
      self->window_ = nullptr;
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

void DragSource::drop(const std::vector<std::string>& paths, POINT target) {
  drop_data(test_support::DroppedData::files(paths), target);
}

void DragSource::drop_data(IDataObject* data, POINT target) {
  // drag_done_ starts at 1, so the first drag passes; the data is released even on refusal, since
  // its reference was handed over.
  if (!drag_done_) {
    data->Release();
    throw Failure("the previous drag has not ended");
  }
  if (data_) data_->Release();
  data_ = data;
  RECT r{};
  GetWindowRect(window_, &r);
  const POINT start{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  InterlockedExchange(&drag_done_, 0);
  InterlockedExchange(&button_down_, 0);
  // A button-down can be lost while the pointer is still arriving: retry until it lands.
  for (int attempt = 0; !button_down_; ++attempt) {
    // After five missed presses drag_done_ is restored so the object can still be used and
    // destroyed; the data stays in data_ until then.
    if (attempt == 5) {
      InterlockedExchange(&drag_done_, 1);
      throw Failure("the drag source never saw the button go down");
    }
    send_mouse(0, start);
    Sleep(50);
    send_mouse(MOUSEEVENTF_LEFTDOWN, start);
    // A press the window did not see in time is released again, so the next attempt starts with
    // the button up.
    if (!wait_until([&] { return button_down_ != 0; }, 1000)) send_mouse(MOUSEEVENTF_LEFTUP, start);
  }
  // Moves in steps, so the drag loop sees the pointer enter the target and rest on it.
  const int steps = 12;
  for (int i = 1; i <= steps; ++i) {
    // Linear steps from start to target: from (60, 50) to (600, 300), step 6 of 12 is (60 + 540 *
    // 6 / 12, 50 + 250 * 6 / 12) = (330, 175).
    send_mouse(0, {start.x + (target.x - start.x) * i / steps, start.y + (target.y - start.y) * i / steps});
    Sleep(25);
  }
  for (int i = 0; i < 4; ++i) {
    send_mouse(0, {target.x + (i % 2), target.y});
    Sleep(40);
  }
  // The release ends the drag: QueryContinueDrag sees the left button up and answers
  // DRAGDROP_S_DROP.
  send_mouse(MOUSEEVENTF_LEFTUP, target);
}

void click_at(POINT at) {
  send_mouse(0, at);
  Sleep(50);
  send_mouse(MOUSEEVENTF_LEFTDOWN, at);
  Sleep(50);
  send_mouse(MOUSEEVENTF_LEFTUP, at);
}

void double_click_at(POINT at) {
  send_mouse(0, at);
  Sleep(50);
  for (int i = 0; i < 2; ++i) {
    send_mouse(MOUSEEVENTF_LEFTDOWN, at);
    Sleep(30);
    send_mouse(MOUSEEVENTF_LEFTUP, at);
    Sleep(30);
  }
}

void right_click_at(POINT at) {
  send_mouse(0, at);
  Sleep(50);
  send_mouse(MOUSEEVENTF_RIGHTDOWN, at);
  Sleep(50);
  send_mouse(MOUSEEVENTF_RIGHTUP, at);
}

void left_button_down(POINT at) { send_mouse(MOUSEEVENTF_LEFTDOWN, at); }
void move_pointer(POINT to) { send_mouse(0, to); }
void left_button_up(POINT at) { send_mouse(MOUSEEVENTF_LEFTUP, at); }

namespace {

void send_key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, 0));
  // Insert is flagged extended, as the key of the navigation block rather than of the numeric
  // keypad.
  in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (vk == VK_INSERT ? KEYEVENTF_EXTENDEDKEY : 0);
  SendInput(1, &in, sizeof in);
  Sleep(20);
}

}  // namespace

void press_keys(std::initializer_list<WORD> modifiers, WORD key) {
  for (WORD m : modifiers) send_key(m, false);
  send_key(key, false);
  send_key(key, true);
  for (WORD m : modifiers) send_key(m, true);
}

int hold_keys(std::initializer_list<WORD> modifiers, WORD key, const std::function<bool()>& release, DWORD max_ms) {
  for (WORD m : modifiers) send_key(m, false);
  const DWORD start = GetTickCount();
  int downs = 0;
  // At least one key-down is sent; each round takes about 33 ms, 20 in send_key and 13 here, so
  // with release never true and max_ms 1000 about 30 go out.
  do {
    send_key(key, false);
    ++downs;
    Sleep(13);
  } while (!release() && GetTickCount() - start < max_ms);
  send_key(key, true);
  for (WORD m : modifiers) send_key(m, true);
  return downs;
}

bool DragSource::wait_done(DWORD ms) {
  return wait_until([&] { return drag_done_ != 0; }, ms);
}

}  // namespace e2e
