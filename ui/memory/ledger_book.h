// The open ledgers and the address table of the blocks counted against them: for each block
// its size and its ledger, so that a free on any thread credits the ledger that paid for
// it. One lock guards both; nothing here allocates from the C heap (the table lives in
// pages of its own), because the allocator hooks call it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kestrune::ledger_book {

using LedgerId = uint32_t;  // 0: none

struct Figures {
  int64_t limit = 0;
  int64_t in_use = 0;    // allocated minus freed
  int64_t peak = 0;      // the most in use at once
  int64_t refused = 0;   // allocations refused (past the limit, or none to be had)
  int64_t blocks = 0;    // blocks held now
};

// A new ledger, or 0 when every place is taken (then nothing is counted).
LedgerId open(int64_t limit);
// Ends the ledger: the blocks it still holds (the import's result) are no longer counted
// against anything. Returns its last figures.
Figures close(LedgerId id);
Figures figures(LedgerId id);

enum class Charge { Counted, Refused, NotCounted };
// Counts `bytes` more against an open ledger, or refuses them when they would pass its
// limit (unless `past_limit_too`: a block taken back after a failed realloc). NotCounted
// when the ledger has closed meanwhile: the block is then nobody's.
Charge charge(LedgerId id, size_t bytes, bool past_limit_too = false);
// Takes back a charge whose allocation did not happen; `failed` notes the allocator's refusal.
void uncharge(LedgerId id, size_t bytes, bool failed);

// Called on the refusing thread, outside the lock, for each allocation refused past a limit.
using RefusalWatcher = void (*)(size_t bytes);
void watch_refusals(RefusalWatcher watcher);

// Notes a charged block. False when the table cannot grow: the caller frees the block and
// answers as out of memory (the charge is taken back here).
bool remember(void* block, size_t bytes, LedgerId id);
// Removes a counted block before it is freed and credits its ledger; false for blocks
// nobody counted. Looks nothing up while no block is counted anywhere.
bool forget(void* block, LedgerId* id = nullptr, size_t* bytes = nullptr);
// The ledger and size of a counted block, without removing it.
bool find(void* block, LedgerId* id, size_t* bytes);

}  // namespace kestrune::ledger_book
