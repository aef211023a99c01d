// Reads the time factor once, the first time a limit is asked for.
#include "time_limits.h"

#include <cstdlib>

namespace test_support {

namespace {
DWORD read_factor() {
  char value[16] = {};
  const DWORD n = GetEnvironmentVariableA("KESTRUNE_TIME_FACTOR", value, sizeof value);
  if (n == 0 || n >= sizeof value) return 1;
  const long factor = std::strtol(value, nullptr, 10);
  return factor >= 1 && factor <= 20 ? static_cast<DWORD>(factor) : 1;
}
}  // namespace

DWORD time_limit(DWORD ms) {
  static const DWORD factor = read_factor();
  return ms * factor;
}

}  // namespace test_support
