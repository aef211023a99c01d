// The program's own allocation policy (app/memory.cpp) in a native test process: a plain
// `new` that finds no memory ends the process (exit code 86, as the program would end with
// its error box) unless a library decode's scope turns it into std::bad_alloc. The address
// space is held to 2 GB, a 32-bit program's on 32-bit Windows, before any test runs. Linux
// and glibc only.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "tests/native/memory/program_policy.h"
#include "ui/memory_policy.h"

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

namespace kestrune::test {

void limit_address_space(uint64_t bytes) {
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || bytes < limit.rlim_max ? bytes : limit.rlim_max;
  setrlimit(RLIMIT_AS, &limit);
}

uint64_t address_space_in_use() {
  // /proc/self/statm: the first field is the whole address space in pages.
  unsigned long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return uint64_t{pages} * uint64_t(sysconf(_SC_PAGESIZE));
}

}  // namespace kestrune::test

namespace {
[[noreturn]] void program_would_end(std::size_t bytes) {
  std::fprintf(stderr, "the program would end here: no memory for %zu bytes outside a decode\n", bytes);
  std::fflush(stderr);
  _exit(86);
}
}  // namespace

int main(int argc, char** argv) {
  kestrune::set_out_of_memory_handler(program_would_end);
  // Blocks of 64 KB and more are mapped and unmapped one by one, as Windows' heap does with
  // large blocks, so that the address-space limit meets every large allocation, however
  // much was freed before.
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  // One heap for every thread: glibc would otherwise reserve 64 MB for each thread that
  // allocates (dav1d's), and serve a failed allocation from those reserves.
  mallopt(M_ARENA_MAX, 1);
  testing::InitGoogleTest(&argc, argv);
  kestrune::test::limit_address_space(kestrune::test::kThirtyTwoBitAddressSpace);
  return RUN_ALL_TESTS();
}
