/*
 * Decides what a failed allocation does: allocate_or_fail throws std::bad_alloc while
 * FileSizedAllocations::active() holds on this thread, and otherwise calls out_of_memory, which
 * runs the handler and then aborts. Scopes nest through a per-thread depth.
 */
#include "ui/memory_policy.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "ui/memory/import_ledger.h"

namespace kestrune {

namespace {
std::atomic<OutOfMemoryHandler> g_handler{nullptr};
thread_local int g_file_sized_depth = 0;
}  // namespace

void set_out_of_memory_handler(OutOfMemoryHandler handler) { g_handler = handler; }

void out_of_memory(std::size_t bytes) {
  if (OutOfMemoryHandler handler = g_handler) handler(bytes);
  std::abort();
}

void* allocate_or_fail(std::size_t bytes) {
  // Zero bytes ask for one, so a null result always means failure.
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  if (FileSizedAllocations::active()) throw std::bad_alloc();
  out_of_memory(bytes);
}

FileSizedAllocations::FileSizedAllocations() { ++g_file_sized_depth; }
FileSizedAllocations::~FileSizedAllocations() { --g_file_sized_depth; }
// An import's threads are all file-sized: what its ledger refuses is the import's answer.
bool FileSizedAllocations::active() { return g_file_sized_depth > 0 || counting_on_this_thread(); }

}  // namespace kestrune
