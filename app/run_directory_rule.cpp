/*
 * Scans a code page 936 path one character at a time to find its last real backslash.
 */
#include "app/run_directory_rule.h"

namespace kestrune {

std::string directory_of_module_path(std::string_view module_path) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < module_path.size(); ++i) {
    const auto c = static_cast<unsigned char>(module_path[i]);
    // A lead byte at the very end has no trail byte, so it is handled alone. Being at least 0x81,
    // it is never a backslash.
    if (is_gbk_lead_byte(c) && i + 1 < module_path.size()) {
      ++i;  // skip the trail byte, whatever its value
    } else if (c == '\\') {
      last = i;
    }
  }
  if (last == std::string_view::npos) return std::string();
  return std::string(module_path.substr(0, last));
}

}  // namespace kestrune
