#include "ui/memory/ledger_book.h"

#include <atomic>

#include "ui/memory/ledger_platform.h"

namespace kestrune::ledger_book {
namespace {

// Imports alive at once: the running one and the called-off ones still ending. Beyond this
// a new ledger counts nothing rather than failing the import.
constexpr uint32_t kPlaces = 64;

struct Ledger {
  LedgerId id = 0;  // 0: the place is free
  uint32_t generation = 0;
  Figures figures;
};

struct Entry {
  uintptr_t block = 0;  // 0: empty
  size_t bytes = 0;
  LedgerId ledger = 0;
};

// Open addressing with linear probing; a removal shifts the entries behind it back, so no
// tombstones pile up. At most half full.
struct Table {
  Entry* entries = nullptr;
  size_t capacity = 0;  // a power of two
  int bits = 0;
  size_t count = 0;

  size_t home(uintptr_t block) const {
    return size_t((uint64_t(block >> 4) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
  }
  size_t index_of(uintptr_t block) const {
    if (!capacity) return SIZE_MAX;
    for (size_t i = home(block);; i = (i + 1) & (capacity - 1)) {
      if (entries[i].block == block) return i;
      if (!entries[i].block) return SIZE_MAX;
    }
  }
  void place(const Entry& e) {
    size_t i = home(e.block);
    while (entries[i].block) i = (i + 1) & (capacity - 1);
    entries[i] = e;
  }
  bool make_room() {
    if ((count + 1) * 2 <= capacity) return true;
    const size_t grown = capacity ? capacity * 2 : 4096;
    auto* fresh = static_cast<Entry*>(ledger_platform::allocate_pages(grown * sizeof(Entry)));
    if (!fresh) return false;
    Entry* old = entries;
    const size_t old_capacity = capacity;
    entries = fresh;
    capacity = grown;
    for (bits = 0; (size_t{1} << bits) < grown; ++bits) {
    }
    for (size_t i = 0; i < old_capacity; ++i)
      if (old[i].block) place(old[i]);
    if (old) ledger_platform::free_pages(old, old_capacity * sizeof(Entry));
    return true;
  }
  void erase_at(size_t hole) {
    const size_t mask = capacity - 1;
    for (size_t j = (hole + 1) & mask; entries[j].block; j = (j + 1) & mask) {
      const size_t h = home(entries[j].block);
      // Entry j may fill the hole unless its home lies cyclically in (hole, j].
      const bool stays = hole <= j ? (h > hole && h <= j) : (h > hole || h <= j);
      if (stays) continue;
      entries[hole] = entries[j];
      hole = j;
    }
    entries[hole] = Entry{};
    --count;
  }
};

Ledger g_ledgers[kPlaces];
Table g_table;
std::atomic<RefusalWatcher> g_watcher{nullptr};
// Blocks counted anywhere: while none are, a free looks nothing up and takes no lock.
std::atomic<size_t> g_counted_blocks{0};

struct Hold {
  Hold() { ledger_platform::lock(); }
  ~Hold() { ledger_platform::unlock(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
};

Ledger* ledger_of(LedgerId id) {
  if (!id) return nullptr;
  const uint32_t place = (id & 0xFF) - 1;
  if (place >= kPlaces || g_ledgers[place].id != id) return nullptr;
  return &g_ledgers[place];
}

void credit(Ledger* ledger, size_t bytes) {
  if (!ledger) return;
  ledger->figures.in_use -= int64_t(bytes);
  --ledger->figures.blocks;
}

// Removes every block of `id` from the table (they stay allocated, no longer counted).
void let_go(LedgerId id) {
  for (bool removed = true; removed;) {
    removed = false;
    for (size_t i = 0; i < g_table.capacity; ++i)
      while (g_table.entries[i].block && g_table.entries[i].ledger == id) {
        g_table.erase_at(i);
        g_counted_blocks.fetch_sub(1, std::memory_order_relaxed);
        removed = true;
      }
  }
}

}  // namespace

LedgerId open(int64_t limit) {
  Hold hold;
  for (uint32_t place = 0; place < kPlaces; ++place) {
    Ledger& l = g_ledgers[place];
    if (l.id) continue;
    l.generation = (l.generation + 1) & 0xFFFFFF;
    l.id = (l.generation << 8) | (place + 1);
    l.figures = Figures();
    l.figures.limit = limit;
    return l.id;
  }
  return 0;
}

Figures close(LedgerId id) {
  Hold hold;
  Ledger* ledger = ledger_of(id);
  if (!ledger) return Figures();
  let_go(id);
  const Figures last = ledger->figures;
  ledger->id = 0;
  return last;
}

Figures figures(LedgerId id) {
  Hold hold;
  const Ledger* ledger = ledger_of(id);
  return ledger ? ledger->figures : Figures();
}

Charge charge(LedgerId id, size_t bytes, bool past_limit_too) {
  {
    Hold hold;
    Ledger* ledger = ledger_of(id);
    if (!ledger) return Charge::NotCounted;
    Figures& f = ledger->figures;
    // Compared with the room left, not summed: no size can wrap.
    const int64_t room = f.limit - f.in_use;
    if (past_limit_too || (room >= 0 && uint64_t{bytes} <= uint64_t(room))) {
      f.in_use += int64_t(bytes);
      if (f.in_use > f.peak) f.peak = f.in_use;
      return Charge::Counted;
    }
    ++f.refused;
  }
  if (RefusalWatcher watcher = g_watcher.load()) watcher(bytes);
  return Charge::Refused;
}

void watch_refusals(RefusalWatcher watcher) { g_watcher = watcher; }

void uncharge(LedgerId id, size_t bytes, bool failed) {
  Hold hold;
  if (Ledger* ledger = ledger_of(id)) {
    ledger->figures.in_use -= int64_t(bytes);
    if (failed) ++ledger->figures.refused;
  }
}

bool remember(void* block, size_t bytes, LedgerId id) {
  Hold hold;
  Ledger* ledger = ledger_of(id);
  if (!ledger) return true;  // closed meanwhile: the block is nobody's
  if (!g_table.make_room()) {
    ledger->figures.in_use -= int64_t(bytes);
    ++ledger->figures.refused;
    return false;
  }
  g_table.place(Entry{reinterpret_cast<uintptr_t>(block), bytes, id});
  ++g_table.count;
  ++ledger->figures.blocks;
  g_counted_blocks.fetch_add(1, std::memory_order_relaxed);
  return true;
}

namespace {
// A counted block's place in the table, looked for only while some block is counted: a
// block counted on another thread reached this one through something that ordered it after
// the count went up, so a zero means this block is not counted. With the lock held.
size_t place_of(void* block) {
  if (!block || g_counted_blocks.load(std::memory_order_relaxed) == 0) return SIZE_MAX;
  return g_table.index_of(reinterpret_cast<uintptr_t>(block));
}
}  // namespace

bool forget(void* block, LedgerId* id, size_t* bytes) {
  if (!block || g_counted_blocks.load(std::memory_order_relaxed) == 0) return false;  // no lock for nothing
  Hold hold;
  const size_t i = place_of(block);
  if (i == SIZE_MAX) return false;
  const Entry e = g_table.entries[i];
  g_table.erase_at(i);
  g_counted_blocks.fetch_sub(1, std::memory_order_relaxed);
  credit(ledger_of(e.ledger), e.bytes);
  if (id) *id = e.ledger;
  if (bytes) *bytes = e.bytes;
  return true;
}

bool find(void* block, LedgerId* id, size_t* bytes) {
  Hold hold;
  const size_t i = place_of(block);
  if (i == SIZE_MAX) return false;
  *id = g_table.entries[i].ledger;
  *bytes = g_table.entries[i].bytes;
  return true;
}

}  // namespace kestrune::ledger_book
