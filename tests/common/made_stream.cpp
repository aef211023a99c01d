/*
 * An IStream whose bytes are made on each Read: head_ first, then zeros, up to size_. at_ tracks
 * the position, and reads_ counts calls so the StreamLie can take over the reported count; only
 * Read and Stat do any work.
 */
#include "made_stream.h"

#include <algorithm>
#include <cstring>

namespace test_support {

MadeStream::MadeStream(std::vector<char> head, uint64_t size, StreamLie lie)
    : head_(std::move(head)), size_(size), lie_(lie) {}

HRESULT MadeStream::QueryInterface(REFIID riid, void** out) {
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IStream) || IsEqualIID(riid, IID_ISequentialStream)) {
    *out = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG MadeStream::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

ULONG MadeStream::Release() {
  const LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT MadeStream::Read(void* into, ULONG asked, ULONG* got) {
  // Clamped to what is left, so at_ never passes size_ and reads at the end give 0 bytes.
  const uint64_t n = std::min<uint64_t>(asked, size_ - at_);
  auto* out = static_cast<char*>(into);
  // The window is zeroed first, then the part of it that lies inside head is copied over.
  std::memset(out, 0, static_cast<size_t>(n));
  for (uint64_t i = at_; i < head_.size() && i < at_ + n; ++i) out[i - at_] = head_[static_cast<size_t>(i)];
  at_ += n;
  ++reads_;
  // With from_read 3, reads 1 and 2 report truthfully and every read from 3 on reports
  // lie_.reported, while still writing n bytes.
  const bool lies = lie_.from_read != 0 && reads_ >= lie_.from_read;
  if (got) *got = lies ? lie_.reported : static_cast<ULONG>(n);
  return S_OK;
}

HRESULT MadeStream::Stat(STATSTG* stat, DWORD) {
  *stat = STATSTG{};
  stat->type = STGTY_STREAM;
  // Only the type and size are filled; the name stays null, so there is nothing for the caller to
  // free.
  stat->cbSize.QuadPart = size_;
  return S_OK;
}

}  // namespace test_support
