// The value of a control property: nothing, an integer (numbers, flags, colours), an
// ANSI text (code page 936 bytes) or a byte set (file contents, picture data).
#pragma once
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <variant>
#include <vector>

namespace kestrune {

// Byte sets can be as large as a dropped file: their allocator reports failure with
// std::bad_alloc, which the readers of files catch, instead of the process-wide fatal path
// that every other allocation takes.
template <typename T>
struct ByteAllocator {
  using value_type = T;
  ByteAllocator() = default;
  template <typename U>
  ByteAllocator(const ByteAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* p = std::malloc(n * sizeof(T));
    if (!p) throw std::bad_alloc();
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
