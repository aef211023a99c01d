// One ledger per import: while an ImportLedger is alive on a thread, every allocation made
// on that thread and on the threads it starts (dav1d's, libheif's, the file reader's), by
// our code and inside the image libraries, is counted against its limit: allocated minus
// freed, the peak kept. An allocation past the limit is refused as memory that is not there
// (malloc answers null, a plain new throws std::bad_alloc), so the import ends with the
// memory message; its blocks are freed on the way out as ever. The decoders' up-front
// judgements still refuse early; the ledger catches whatever they miss.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/picture/core/image_limits.h"

namespace kestrune {

struct LedgerFigures {
  int64_t limit = 0;
  int64_t in_use = 0;   // allocated minus freed, now
  int64_t peak = 0;     // the most in use at once
  int64_t refused = 0;  // allocations refused: past the limit, or none to be had
  int64_t blocks = 0;   // blocks held now
};

class ImportLedger {
 public:
  explicit ImportLedger(int64_t limit = kImportBudgetBytes);
  // What is still held then (the import's result) is no longer counted against anything.
  ~ImportLedger();
  ImportLedger(const ImportLedger&) = delete;
  ImportLedger& operator=(const ImportLedger&) = delete;

  LedgerFigures figures() const;
  bool ran_out() const { return figures().refused > 0; }

 private:
  uint32_t id_;
  uint32_t previous_;
};

// Whether this program counts allocations at all: the allocator hooks are linked in every
// build but the sanitizer (fuzz) one, whose own allocator they would stand in front of.
bool allocations_counted();

// This thread counts against a ledger (an import's thread or one it started).
bool counting_on_this_thread();
// This thread's ledger has refused an allocation: whatever the decode then answers, the
// import ran out of memory.
bool import_ran_out_of_memory();

// For tests: `watcher` is called on the refusing thread with each allocation a ledger
// refuses past its limit, before the allocator answers; it must not allocate.
void watch_ledger_refusals(void (*watcher)(size_t bytes));

}  // namespace kestrune
