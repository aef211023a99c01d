/*
 * Runs an OLE drop target in a small window on a thread of its own. The constructor waits until
 * the window is registered; the nested Target then counts enters, leaves and drops into the
 * recorder's fields and copies each drop's data during the drop. last_ is written on the
 * recorder's thread and read by the caller, so both take lock_, while counters change through
 * interlocked calls. The destructor posts WM_CLOSE, which revokes the target and destroys the
 * window.
 */
#include "drop_recorder.h"

#include "time_limits.h"

namespace e2e {

namespace {
constexpr char kClass[] = "KestruneE2eDropRecorder";
}  // namespace

// Lives as long as its recorder; the system's references never free it.
class DropRecorder::Target final : public IDropTarget {
 public:
  explicit Target(DropRecorder& owner) : owner_(owner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
      *out = static_cast<IDropTarget*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed answers stand in for a count: the object is freed by leaving thread_main's scope, after
  // WM_CLOSE revoked it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Only copy is accepted here and in DragOver, so a source that does not allow copy gets
  // DROPEFFECT_NONE; the allowed effects are kept before they are narrowed.
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    owner_.allowed_ = *effect;
    InterlockedIncrement(&owner_.entered_);
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    InterlockedIncrement(&owner_.left_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    // Read now: the data object is valid only during the drop.
    Received received = receive_from(data);
    // The data was read before taking the lock, so the lock is held only for the move.
    EnterCriticalSection(&owner_.lock_);
    owner_.last_ = std::move(received);
    LeaveCriticalSection(&owner_.lock_);
    InterlockedIncrement(&owner_.dropped_);
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }

 private:
  DropRecorder& owner_;
};

DropRecorder::DropRecorder() {
  InitializeCriticalSection(&lock_);
  ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  thread_ = CreateThread(nullptr, 0, thread_main, this, 0, nullptr);
  if (WaitForSingleObject(ready_, test_support::time_limit(10000)) != WAIT_OBJECT_0 || !window_)
    throw Failure("the driver's drop target was not created");
}

DropRecorder::~DropRecorder() {
  if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(thread_, test_support::time_limit(5000)) != WAIT_OBJECT_0) TerminateThread(thread_, 1);
  CloseHandle(thread_);
  CloseHandle(ready_);
  DeleteCriticalSection(&lock_);
}

POINT DropRecorder::centre() const {
  RECT r{};
  GetWindowRect(window_, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Returns a copy under the lock, since Drop may replace last_ at any time on the other thread.
Received DropRecorder::last_drop() const {
  EnterCriticalSection(&lock_);
  Received copy = last_;
  LeaveCriticalSection(&lock_);
  return copy;
}

DWORD WINAPI DropRecorder::thread_main(LPVOID param) {
  auto* self = static_cast<DropRecorder*>(param);
  join_own_desktop();
  OleInitialize(nullptr);
  Target target(*self);
  WNDCLASSA wc{};
  wc.lpfnWndProc = window_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);
  // Left of the centred main window, below the driver's drag source; it never takes the
  // activation, so keys still go to the program.
  HWND w = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClass, "drop target",
                           WS_POPUP | WS_VISIBLE, 10, 300, 120, 100, nullptr, nullptr, wc.hInstance, nullptr);
  // window_ is set only after RegisterDragDrop succeeds, so a window that is not a target makes
  // the constructor throw and the loop below skip.
  if (w && RegisterDragDrop(w, &target) == S_OK) self->window_ = w;
  SetEvent(self->ready_);
  MSG msg;
  while (self->window_ && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (w && IsWindow(w)) DestroyWindow(w);
  OleUninitialize();
  return 0;
}

LRESULT CALLBACK DropRecorder::window_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // A click on the window leaves the activation where it is.
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  if (msg == WM_CLOSE) {
    // Revoked while the window still exists, as RevokeDragDrop needs the window.
    RevokeDragDrop(w);
    DestroyWindow(w);
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

}  // namespace e2e
