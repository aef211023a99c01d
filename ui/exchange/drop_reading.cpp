/*
 * Counts nested DropReading scopes; the hook fires only when the outermost one ends.
 */
#include "ui/exchange/drop_reading.h"

namespace kestrune {

namespace {
int g_readings = 0;
void (*g_hook)() = nullptr;
}  // namespace

bool drop_data_being_read() { return g_readings > 0; }

// A later call replaces the earlier hook.
void when_drop_reading_ends(void (*hook)()) { g_hook = hook; }

DropReading::DropReading() { ++g_readings; }

DropReading::~DropReading() {
  if (--g_readings == 0 && g_hook) g_hook();
}

}  // namespace kestrune
