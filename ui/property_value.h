// The value of a control property: nothing, an integer (numbers, flags, colours), an
// ANSI text (code page 936 bytes) or a byte set (file contents, picture data).
#pragma once
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <variant>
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
using PropertyValue = std::variant<std::monostate, int32_t, std::string, ByteSet>;

inline int32_t as_int(const PropertyValue& v) {
  if (auto p = std::get_if<int32_t>(&v)) return *p;
  return 0;
}

// An absent text (or a value of another kind) counts as the empty text.
inline std::string as_text(const PropertyValue& v) {
  if (auto p = std::get_if<std::string>(&v)) return *p;
  return std::string();
}

inline bool is_absent(const PropertyValue& v) { return std::holds_alternative<std::monostate>(v); }

}  // namespace kestrune
