// The hooks of the C library's aligned allocators on Linux: dav1d allocates its frames with
// posix_memalign, libstdc++ its over-aligned objects with aligned_alloc.
#include <cstdlib>

#include "ui/memory/allocation_hooks.h"

extern "C" {
int __real_posix_memalign(void** out, size_t alignment, size_t bytes);
void* __real_aligned_alloc(size_t alignment, size_t bytes);
void* __real_memalign(size_t alignment, size_t bytes);

int __wrap_posix_memalign(void** out, size_t alignment, size_t bytes);
void* __wrap_aligned_alloc(size_t alignment, size_t bytes);
void* __wrap_memalign(size_t alignment, size_t bytes);
}

namespace hooks = kestrune::allocation_hooks;

// error carries posix_memalign's own code out of the lambda: a ledger refusal leaves it 0, so the
// caller gets ENOMEM, while the real allocator's failure, such as EINVAL for a bad alignment, is
// passed on.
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

// Counted under the requested size, not any padding the alignment adds.
void* __wrap_aligned_alloc(size_t alignment, size_t bytes) {
  return hooks::counted(bytes, [=] { return __real_aligned_alloc(alignment, bytes); }, __real_free);
}

void* __wrap_memalign(size_t alignment, size_t bytes) {
  return hooks::counted(bytes, [=] { return __real_memalign(alignment, bytes); }, __real_free);
}
