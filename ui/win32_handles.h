// RAII owners for Win32 handles and paired calls. The close function is a template
// parameter; copying is deleted, moving is allowed. Declare an object before its
// selection guard so that it is deselected before it is deleted.
#pragma once
#include <windows.h>

#include <utility>

namespace kestrune {

template <typename H, auto Close>
class Unique {
 public:
  Unique() = default;
  explicit Unique(H h) : h_(h) {}
  ~Unique() { reset(); }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;
  Unique(Unique&& o) noexcept : h_(o.release()) {}
  Unique& operator=(Unique&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  H get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  H release() { return std::exchange(h_, nullptr); }
  void reset(H h = nullptr) {
    if (h_) Close(h_);
    h_ = h;
  }

 private:
  H h_ = nullptr;
};

inline void delete_gdi_object(HGDIOBJ h) { DeleteObject(h); }
inline void delete_dc(HDC h) { DeleteDC(h); }
inline void destroy_icon(HICON h) { DestroyIcon(h); }
inline void close_handle(HANDLE h) { CloseHandle(h); }

using UniqueFont = Unique<HFONT, delete_gdi_object>;
using UniqueBitmap = Unique<HBITMAP, delete_gdi_object>;
using UniqueBrush = Unique<HBRUSH, delete_gdi_object>;
using UniquePalette = Unique<HPALETTE, delete_gdi_object>;
using UniqueMemDc = Unique<HDC, delete_dc>;
using UniqueIcon = Unique<HICON, destroy_icon>;
// A kernel handle whose "none" is null (threads, events).
using UniqueHandle = Unique<HANDLE, close_handle>;

// A COM interface pointer this object holds one reference to.
template <typename Interface>
class UniqueCom {
 public:
  UniqueCom() = default;
  explicit UniqueCom(Interface* p) : p_(p) {}  // takes over the caller's reference
  ~UniqueCom() { reset(); }
  UniqueCom(const UniqueCom&) = delete;
  UniqueCom& operator=(const UniqueCom&) = delete;
  Interface* get() const { return p_; }
  Interface* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For the creating call's out parameter: releases what is held first.
  void** put() {
    reset();
    return reinterpret_cast<void**>(&p_);
  }
  // Releases what is held; then holds `p`, taking over the caller's reference.
  void reset(Interface* p = nullptr) {
    if (p_) p_->Release();
    p_ = p;
  }

 private:
  Interface* p_ = nullptr;
};

// A critical section, and the lock held for one scope.
class CriticalSection {
 public:
  CriticalSection() { InitializeCriticalSection(&cs_); }
  ~CriticalSection() { DeleteCriticalSection(&cs_); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;
  void enter() { EnterCriticalSection(&cs_); }
  void leave() { LeaveCriticalSection(&cs_); }

 private:
  CRITICAL_SECTION cs_;
};

class Lock {
 public:
  explicit Lock(CriticalSection& cs) : cs_(cs) { cs_.enter(); }
  ~Lock() { cs_.leave(); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  CriticalSection& cs_;
};

// A slim reader-writer lock held exclusively for one scope; a condition variable can wait
// on it (SleepConditionVariableSRW with lock()).
class SrwExclusive {
 public:
  explicit SrwExclusive(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
  ~SrwExclusive() { ReleaseSRWLockExclusive(&lock_); }
  SrwExclusive(const SrwExclusive&) = delete;
  SrwExclusive& operator=(const SrwExclusive&) = delete;
  SRWLOCK* lock() { return &lock_; }

 private:
  SRWLOCK& lock_;
};

// A global memory block locked for one scope (get() is null when locking failed).
class GlobalLockGuard {
 public:
  explicit GlobalLockGuard(HGLOBAL block) : block_(block), data_(GlobalLock(block)) {}
  ~GlobalLockGuard() { if (data_) GlobalUnlock(block_); }
  GlobalLockGuard(const GlobalLockGuard&) = delete;
  GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
  void* get() const { return data_; }

 private:
  HGLOBAL block_;
  void* data_;
};

// A kernel handle whose "none" is INVALID_HANDLE_VALUE (files).
class UniqueFile {
 public:
  UniqueFile() : h_(INVALID_HANDLE_VALUE) {}
  explicit UniqueFile(HANDLE h) : h_(h) {}
  ~UniqueFile() { if (valid()) CloseHandle(h_); }
  UniqueFile(UniqueFile&& other) noexcept : h_(other.h_) { other.h_ = INVALID_HANDLE_VALUE; }
  UniqueFile& operator=(UniqueFile&& other) noexcept {
    if (this != &other) {
      if (valid()) CloseHandle(h_);
      h_ = other.release();
    }
    return *this;
  }
  UniqueFile(const UniqueFile&) = delete;
  UniqueFile& operator=(const UniqueFile&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }
  HANDLE release() { return std::exchange(h_, INVALID_HANDLE_VALUE); }
  // Closes now and reports whether closing worked.
  bool close() { bool ok = valid() ? CloseHandle(h_) != 0 : false; h_ = INVALID_HANDLE_VALUE; return ok; }

 private:
  HANDLE h_;
};

// SelectObject with the previous object put back on scope exit.
class SelectGuard {
 public:
  SelectGuard(HDC dc, HGDIOBJ obj) : dc_(dc), old_(obj ? SelectObject(dc, obj) : nullptr) {}
  ~SelectGuard() { if (old_) SelectObject(dc_, old_); }
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// GetDC / GetWindowDC with ReleaseDC on scope exit.
class WindowDc {
 public:
  enum Area { Client, Whole };
  explicit WindowDc(HWND hwnd, Area area = Client)
      : hwnd_(hwnd), dc_(area == Whole ? GetWindowDC(hwnd) : GetDC(hwnd)) {}
  ~WindowDc() { if (dc_) ReleaseDC(hwnd_, dc_); }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// BeginPaint / EndPaint.
class PaintDc {
 public:
  explicit PaintDc(HWND hwnd) : hwnd_(hwnd) { dc_ = BeginPaint(hwnd, &ps_); }
  ~PaintDc() { EndPaint(hwnd_, &ps_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;
  HDC get() const { return dc_; }
  const RECT& area() const { return ps_.rcPaint; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

}  // namespace kestrune
