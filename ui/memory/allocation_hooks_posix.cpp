// The hooks of the C library's other allocators and of thread creation on Linux: dav1d
// allocates its frames with posix_memalign and starts its threads with pthread_create, as
// std::thread does for libheif's tile threads (libstdc++ is linked statically for that).
// A thread started by a thread with a ledger counts against the same ledger.
#include <pthread.h>

#include <cstdlib>

#include "ui/memory/allocation_hooks.h"

extern "C" {
int __real_posix_memalign(void** out, size_t alignment, size_t bytes);
void* __real_aligned_alloc(size_t alignment, size_t bytes);
void* __real_memalign(size_t alignment, size_t bytes);
int __real_pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*), void* argument);

int __wrap_posix_memalign(void** out, size_t alignment, size_t bytes);
void* __wrap_aligned_alloc(size_t alignment, size_t bytes);
void* __wrap_memalign(size_t alignment, size_t bytes);
int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*), void* argument);
}

namespace hooks = kestrune::allocation_hooks;
namespace platform = kestrune::ledger_platform;

int __wrap_posix_memalign(void** out, size_t alignment, size_t bytes) {
  int error = 0;
  void* block = hooks::counted(
      bytes,
      [&] {
        void* p = nullptr;
        error = __real_posix_memalign(&p, alignment, bytes);
        return error ? nullptr : p;
      },
      __real_free);
  if (!block) return error ? error : ENOMEM;
  *out = block;
  return 0;
}

void* __wrap_aligned_alloc(size_t alignment, size_t bytes) {
  return hooks::counted(bytes, [=] { return __real_aligned_alloc(alignment, bytes); }, __real_free);
}

void* __wrap_memalign(size_t alignment, size_t bytes) {
  return hooks::counted(bytes, [=] { return __real_memalign(alignment, bytes); }, __real_free);
}

namespace {
struct Start {
  void* (*routine)(void*);
  void* argument;
  uint32_t ledger;
};

void* start_in_ledger(void* start) {
  const Start s = *static_cast<Start*>(start);
  __real_free(start);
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
  const int error = __real_pthread_create(thread, attributes, start_in_ledger, start);
  if (error) __real_free(start);
  return error;
}
