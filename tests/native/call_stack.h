// Where an allocation came from, as a test sees it: return addresses taken with the unwinder
// (which allocates nothing, so it may run inside an allocator hook) and named afterwards
// from this program's own ELF symbol table, static functions included. Linux only.
#pragma once
#include <string>

namespace kestrune::test {

struct CallStack {
  static constexpr int kMost = 64;
  const void* frames[kMost] = {};
  int count = 0;
};

// This thread's return addresses, innermost first.
void capture_call_stack(CallStack& stack);

// The raw (mangled) name of the function of this program that holds `address`, or "".
std::string function_at(const void* address);

}  // namespace kestrune::test
