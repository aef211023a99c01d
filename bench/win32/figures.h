// Small helpers shared by the Win32 benchmark programs: a clock, medians and the
// "@ key value" lines that scripts/bench gathers into its table.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace bench {

// Milliseconds since an arbitrary start (QueryPerformanceCounter).
double now_ms();
double median(std::vector<double> values);
double minimum(const std::vector<double>& values);
// "12.3 14.0 ..." for a list of runs.
std::string list(const std::vector<double>& values);
// Prints "@ key value" (value with the given decimals) and flushes.
void figure(const std::string& key, double value, int decimals = 1);
void figure_text(const std::string& key, const std::string& text);

struct Memory {
  double peak_working_set_mb = 0;
  double peak_pagefile_mb = 0;
  double pagefile_mb = 0;
  double working_set_mb = 0;
};
Memory memory_of(HANDLE process);

}  // namespace bench
