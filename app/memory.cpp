// Allocation for the whole program: a failed plain `new` is fatal (the error box names the
// size asked for), while `new (std::nothrow)`, used wherever a file decides the size,
// returns null so that one bad file fails one operation only.
#include <windows.h>

#include <cstdlib>
#include <new>

#include "app/fatal_error.h"
#include "app/fatal_error_text.h"

namespace {
void* allocate_or_die(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  // Reporting allocates too; if that fails as well, end at once instead of recursing.
  static bool reporting = false;
  if (reporting) ExitProcess(static_cast<UINT>(-1));
  reporting = true;
  kestrune::fatal_error(kestrune::out_of_memory_message(size), 0);
}
}  // namespace

void* operator new(std::size_t size) { return allocate_or_die(size); }
void* operator new[](std::size_t size) { return allocate_or_die(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
