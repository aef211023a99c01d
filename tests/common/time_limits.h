// Time limits of the Windows test programs. A run on a slow machine (the emulated 32-bit
// guest runs four to five times slower) sets KESTRUNE_TIME_FACTOR, and every limit of a
// wait grows by it; what a test checks never changes.
#pragma once
#include <windows.h>

namespace test_support {

// `ms` times KESTRUNE_TIME_FACTOR (a whole number from 1 to 20; 1 when unset or invalid).
DWORD time_limit(DWORD ms);

}  // namespace test_support
