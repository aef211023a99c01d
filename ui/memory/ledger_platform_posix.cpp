// The ledgers' system part on Linux: a thread_local (initial-exec in the program, so
// reading it never allocates), a pthread mutex (allocates nothing) and mmap'd pages.
#include "ui/memory/ledger_platform.h"

#include <pthread.h>
#include <sys/mman.h>

namespace kestrune::ledger_platform {
namespace {
thread_local uint32_t t_ledger = 0;
pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
}  // namespace

uint32_t thread_ledger() { return t_ledger; }
void set_thread_ledger(uint32_t id) { t_ledger = id; }

void lock() { pthread_mutex_lock(&g_lock); }
void unlock() { pthread_mutex_unlock(&g_lock); }

void* allocate_pages(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}
void free_pages(void* pages, size_t bytes) { munmap(pages, bytes); }

}  // namespace kestrune::ledger_platform
