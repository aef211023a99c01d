// What the allocator hooks share (allocation_hooks.cpp and the platform's hooks): the C
// heap as it was before the hooks, and counting one allocation against this thread's ledger.
#pragma once
#include <cerrno>
#include <cstddef>

#include "ui/memory/ledger_book.h"
#include "ui/memory/ledger_platform.h"

// GNU ld's --wrap names: __real_X is the allocator itself.
extern "C" {
void* __real_malloc(size_t bytes);
void __real_free(void* block);
}

namespace kestrune::allocation_hooks {

// `allocate()` (a real allocator) counted against this thread's ledger, if it has one:
// refused with null (and ENOMEM) past the ledger's limit; `release` frees a block that
// could not be noted.
template <typename Allocate, typename Release>
void* counted(size_t bytes, Allocate allocate, Release release) {
  const ledger_book::LedgerId id = ledger_platform::thread_ledger();
  if (!id) return allocate();
  switch (ledger_book::charge(id, bytes)) {
    case ledger_book::Charge::NotCounted: return allocate();
    case ledger_book::Charge::Refused: errno = ENOMEM; return nullptr;
    case ledger_book::Charge::Counted: break;
  }
  void* block = allocate();
  if (!block) {
    ledger_book::uncharge(id, bytes, true);
    return nullptr;
  }
  if (!ledger_book::remember(block, bytes, id)) {
    release(block);
    errno = ENOMEM;
    return nullptr;
  }
  return block;
}

}  // namespace kestrune::allocation_hooks
