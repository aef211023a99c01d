// The C allocator, counted: every malloc, calloc, realloc and free of the program, ours and
// the image libraries' (linked statically), goes through here because the link renames
// them (GNU ld -Wl,--wrap=malloc,... for the whole link; see CMakeLists.txt). A thread with
// no ledger allocates as before; a free on any thread credits the ledger that paid.
//
// One wrapper rather than each library's own hooks (libpng's memory functions, libjpeg's
// memory manager, dav1d's picture allocator, libheif under the operator new scope): one
// mechanism covers all five libraries and our own code, including what those hooks miss -
// dav1d's allocations beside its pictures, made partly on its own threads; libheif's C++
// containers, also on its tile threads, where no scope of ours is open; libjpeg's memory
// beyond the large arrays its limit governs; the bitmap-data conversion's buffers.
#include <pthread.h>

#include <cstdint>

#include "ui/memory/allocation_hooks.h"

extern "C" {
void* __real_calloc(size_t count, size_t bytes);
void* __real_realloc(void* block, size_t bytes);
int __real_pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*), void* argument);

void* __wrap_malloc(size_t bytes);
void* __wrap_calloc(size_t count, size_t bytes);
void* __wrap_realloc(void* block, size_t bytes);
void __wrap_free(void* block);
int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*), void* argument);
}

namespace hooks = kestrune::allocation_hooks;
namespace book = kestrune::ledger_book;
namespace platform = kestrune::ledger_platform;

void* __wrap_malloc(size_t bytes) {
  return hooks::counted(bytes, [bytes] { return __real_malloc(bytes); }, __real_free);
}

void* __wrap_calloc(size_t count, size_t bytes) {
  // A product that overflows is refused by calloc itself.
  if (bytes && count > SIZE_MAX / bytes) return __real_calloc(count, bytes);
  return hooks::counted(count * bytes, [count, bytes] { return __real_calloc(count, bytes); }, __real_free);
}

void __wrap_free(void* block) {
  book::forget(block);  // before the address can be handed out again
  __real_free(block);
}

void* __wrap_realloc(void* block, size_t bytes) {
  if (!block) return __wrap_malloc(bytes);
  book::LedgerId owner = 0;
  size_t held = 0;
  const bool was_counted = book::find(block, &owner, &held);
  // A counted block stays its ledger's, whichever thread grows it.
  const book::LedgerId id = was_counted ? owner : kestrune::ledger_platform::thread_ledger();
  if (!id || bytes == 0) {
    if (was_counted) book::forget(block);
    return __real_realloc(block, bytes);
  }
  // Until the real realloc returns both blocks may exist: the new size is charged first.
  switch (book::charge(id, bytes)) {
    case book::Charge::NotCounted: return __real_realloc(block, bytes);
    case book::Charge::Refused: errno = ENOMEM; return nullptr;
    case book::Charge::Counted: break;
  }
  if (was_counted) book::forget(block);
  void* moved = __real_realloc(block, bytes);
  if (!moved) {
    // The old block is still there and still the ledger's.
    book::uncharge(id, bytes, true);
    if (was_counted && book::charge(owner, held, true) == book::Charge::Counted) book::remember(block, held, owner);
    return nullptr;
  }
  book::remember(moved, bytes, id);  // no room in the table: the block is simply not counted
  return moved;
}

// Threads started through pthread_create (dav1d's on Linux, std::thread's - libheif's tile
// threads - everywhere; libstdc++ is linked statically for that) count against the ledger
// of the thread that started them. What the threads library keeps for a thread of its own
// (winpthreads pools them for the process) is not the import's: allocated with no ledger.
namespace {
struct Start {
  void* (*routine)(void*);
  void* argument;
  uint32_t ledger;
};

void* start_in_ledger(void* start) {
  const Start s = *static_cast<Start*>(start);
  __real_free(start);  // before the routine, which may end the thread without returning
  platform::set_thread_ledger(s.ledger);
  return s.routine(s.argument);
}
}  // namespace

int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*), void* argument) {
  const uint32_t ledger = platform::thread_ledger();
  if (!ledger) return __real_pthread_create(thread, attributes, routine, argument);
  auto* start = static_cast<Start*>(__real_malloc(sizeof(Start)));
  if (!start) return EAGAIN;
  *start = Start{routine, argument, ledger};
  platform::set_thread_ledger(0);
  const int error = __real_pthread_create(thread, attributes, start_in_ledger, start);
  platform::set_thread_ledger(ledger);
  if (error) __real_free(start);
  return error;
}
