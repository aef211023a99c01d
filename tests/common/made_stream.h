// A stream whose bytes are made as they are read, as a source in another process hands one
// over (none of its bytes held here): `head`, then zeros, `size` bytes in all. A lying one
// reports, from a chosen read on, a count of its own beside the bytes it really wrote (at
// most what it was asked for). For the in-process tests, the end-to-end driver and the
// benchmarks.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <cstdint>
#include <vector>

namespace test_support {

struct StreamLie {
  unsigned from_read;  // 1: the first read lies; 0: it never does
  ULONG reported;      // the count it then reports
};

class MadeStream final : public IStream {
 public:
  // Starts with one reference, which the caller hands on or releases.
  MadeStream(std::vector<char> head, uint64_t size, StreamLie lie = StreamLie{0, 0});

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE Read(void* into, ULONG asked, ULONG* got) override;
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override;
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  ~MadeStream() = default;
  std::vector<char> head_;
  uint64_t size_, at_ = 0;
  StreamLie lie_;
  unsigned reads_ = 0;
  LONG refs_ = 1;
};

}  // namespace test_support
