// What the allocation ledgers need of the system, in one thin part per platform
// (ledger_platform_posix.cpp, ledger_platform_win32.cpp): this thread's ledger, one lock,
// and pages that come from the system rather than the C heap. The allocator hooks call
// all of these, so none of them may allocate with malloc.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kestrune::ledger_platform {

// The ledger this thread counts against (0: none).
uint32_t thread_ledger();
void set_thread_ledger(uint32_t id);

// The one lock of the ledgers and their address table (not recursive).
void lock();
void unlock();

// Zeroed pages of their own, or null.
void* allocate_pages(size_t bytes);
void free_pages(void* pages, size_t bytes);

}  // namespace kestrune::ledger_platform
