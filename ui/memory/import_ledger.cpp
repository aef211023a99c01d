#include "ui/memory/import_ledger.h"

#include "ui/memory/ledger_book.h"
#include "ui/memory/ledger_platform.h"

namespace kestrune {
namespace {
LedgerFigures from_book(const ledger_book::Figures& f) {
  return LedgerFigures{f.limit, f.in_use, f.peak, f.refused, f.blocks};
}

// What the runtime allocates once for the whole process, on first use, is set up before the
// first ledger opens, so that no import pays for it: the unwinder's sorted tables, made at
// the first exception thrown (i686 Windows, where a refused allocation may be that one).
void set_up_runtime_once() {
  static const bool done = [] {
    try {
      throw 0;
    } catch (int) {
    }
    return true;
  }();
  (void)done;
}
}  // namespace

ImportLedger::ImportLedger(int64_t limit)
    : id_(ledger_book::open(limit)), previous_(ledger_platform::thread_ledger()) {
  set_up_runtime_once();
  ledger_platform::set_thread_ledger(id_);
}

ImportLedger::~ImportLedger() {
  ledger_platform::set_thread_ledger(previous_);
  ledger_book::close(id_);
}

LedgerFigures ImportLedger::figures() const { return from_book(ledger_book::figures(id_)); }

bool allocations_counted() { return KESTRUNE_COUNT_ALLOCATIONS != 0; }

bool counting_on_this_thread() { return ledger_platform::thread_ledger() != 0; }

bool import_ran_out_of_memory() {
  const uint32_t id = ledger_platform::thread_ledger();
  return id && ledger_book::figures(id).refused > 0;
}

void watch_ledger_refusals(void (*watcher)(size_t bytes)) { ledger_book::watch_refusals(watcher); }

}  // namespace kestrune
