// Allocation for the whole program (the policy is in ui/memory_policy.h): a failed plain
// `new` is fatal (the error box names the size asked for) except inside a library's decode,
// where it throws std::bad_alloc to the decoder; `new (std::nothrow)`, used
// wherever a file decides the size, returns null so that one bad file fails one operation
// only. Byte sets take the same fatal path through out_of_memory().
#include <windows.h>

#include <cstdlib>
#include <new>

#include "app/fatal_error.h"
#include "app/fatal_error_text.h"
#include "ui/memory_policy.h"

namespace {
// Reporting allocates too: if that fails as well, fatal_error's own guard ends the process
// at once instead of recursing, and a second thread running out meanwhile waits for the
// first one's box.
[[noreturn]] void report_out_of_memory(std::size_t size) {
  kestrune::fatal_error(kestrune::out_of_memory_message(size), 0);
}

// Points the program-wide handler at the fatal error box before anything can run out.
const bool g_handler_set = (kestrune::set_out_of_memory_handler(report_out_of_memory), true);
}  // namespace

void* operator new(std::size_t size) { return kestrune::allocate_or_fail(size); }
void* operator new[](std::size_t size) { return kestrune::allocate_or_fail(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
