// The ledgers' system part on Windows. MinGW's thread_local is emulated and allocates on a
// thread's first use, from inside the allocator it would have to serve, so this thread's
// ledger is a TLS slot of the system's own; a slim reader-writer lock and VirtualAlloc'd
// pages allocate nothing either. The C runtime allocates before any constructor runs: until
// the first ledger opens there is no slot, and no thread has a ledger.
#include "ui/memory/ledger_platform.h"

#include <windows.h>

#include <atomic>

namespace kestrune::ledger_platform {
namespace {
std::atomic<DWORD> g_slot{TLS_OUT_OF_INDEXES};
SRWLOCK g_lock = SRWLOCK_INIT;

DWORD slot_for_writing() {
  DWORD slot = g_slot.load(std::memory_order_acquire);
  if (slot != TLS_OUT_OF_INDEXES) return slot;
  const DWORD fresh = TlsAlloc();
  if (g_slot.compare_exchange_strong(slot, fresh, std::memory_order_acq_rel)) return fresh;
  TlsFree(fresh);  // another thread was first
  return slot;
}
}  // namespace

uint32_t thread_ledger() {
  const DWORD slot = g_slot.load(std::memory_order_acquire);
  if (slot == TLS_OUT_OF_INDEXES) return 0;
  // TlsGetValue clears the thread's last error; a malloc between a failed call and its
  // GetLastError must not lose it.
  const DWORD error = GetLastError();
  const auto id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(TlsGetValue(slot)));
  SetLastError(error);
  return id;
}

void set_thread_ledger(uint32_t id) {
  const DWORD slot = slot_for_writing();
  if (slot != TLS_OUT_OF_INDEXES) TlsSetValue(slot, reinterpret_cast<void*>(uintptr_t{id}));
}

void lock() { AcquireSRWLockExclusive(&g_lock); }
void unlock() { ReleaseSRWLockExclusive(&g_lock); }

void* allocate_pages(size_t bytes) { return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }
void free_pages(void* pages, size_t) { VirtualFree(pages, 0, MEM_RELEASE); }

}  // namespace kestrune::ledger_platform
