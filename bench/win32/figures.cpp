/*
 * Gives the benchmark programs a millisecond clock from the performance counter, the median,
 * minimum and space-separated list of a set of runs, the "@ key value" lines, flushed at once, and
 * a process's memory counters in MB.
 */
#include "figures.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>

namespace bench {

double now_ms() {
  // The counter frequency is read once, at the first call, and kept as ticks per millisecond.
  static const double ticks_per_ms = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / ticks_per_ms;
}

double median(std::vector<double> values) {
  // No runs gives 0, as minimum does too.
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  // An even count averages the two middle values: 1, 4, 6, 9 gives (4 + 6) / 2 = 5.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double minimum(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

std::string list(const std::vector<double>& values) {
  std::string text;
  char buffer[32];
  for (double v : values) {
    std::snprintf(buffer, sizeof buffer, "%s%.1f", text.empty() ? "" : " ", v);
    text += buffer;
  }
  return text;
}

void figure(const std::string& key, double value, int decimals) {
  std::printf("@ %s %.*f\n", key.c_str(), decimals, value);
  std::fflush(stdout);
}

void figure_text(const std::string& key, const std::string& text) {
  std::printf("@ %s %s\n", key.c_str(), text.c_str());
  std::fflush(stdout);
}

Memory memory_of(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  Memory m;
  // If the counters cannot be read, every figure stays 0.
  if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return m;
  const double mb = 1024.0 * 1024.0;
  m.peak_working_set_mb = counters.PeakWorkingSetSize / mb;
  m.peak_pagefile_mb = counters.PeakPagefileUsage / mb;
  m.pagefile_mb = counters.PagefileUsage / mb;
  m.working_set_mb = counters.WorkingSetSize / mb;
  return m;
}

}  // namespace bench
