// The value of a control property: nothing, an integer (numbers, flags, colours), an
// ANSI text (code page 936 bytes) or a byte set (file contents, picture data).
#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include "ui/byte_set.h"

namespace kestrune {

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
