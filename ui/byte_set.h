// A byte set: the bytes of a file or of picture data, as control properties and the
// picture core hand them around (a byte vector under the program's memory policy).
#pragma once
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "ui/memory_policy.h"

namespace kestrune {

// Byte sets can be as large as a dropped file. Running out of memory for one is fatal like
// any other allocation, except inside a FileSizedAllocations scope, where it throws
// std::bad_alloc to the reader of the file (memory_policy.h).
template <typename T>
struct ByteAllocator {
  using value_type = T;
  ByteAllocator() = default;
  template <typename U>
  ByteAllocator(const ByteAllocator<U>&) {}
  T* allocate(size_t n) {
    void* p = n <= static_cast<size_t>(-1) / sizeof(T) ? std::malloc(n ? n * sizeof(T) : 1) : nullptr;
    if (!p) {
      if (FileSizedAllocations::active()) throw std::bad_alloc();
      out_of_memory(n <= static_cast<size_t>(-1) / sizeof(T) ? n * sizeof(T) : static_cast<size_t>(-1));
    }
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }
  template <typename U>
  bool operator==(const ByteAllocator<U>&) const { return true; }
  template <typename U>
  bool operator!=(const ByteAllocator<U>&) const { return false; }
};

using ByteSet = std::vector<uint8_t, ByteAllocator<uint8_t>>;

}  // namespace kestrune
