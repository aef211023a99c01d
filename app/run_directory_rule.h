// How the run directory is derived from the executable's full path, in code page 936.
#pragma once
#include <string>
#include <string_view>

namespace kestrune {

// True for a byte that starts a double-byte character in code page 936 (GBK).
inline bool is_gbk_lead_byte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The part of `module_path` before its last backslash, found character by character so
// that the second byte of a double-byte character (0x5C in 誠 or 淺) is never taken for
// one. No backslash gives the empty text; "D:\x.exe" gives "D:".
std::string directory_of_module_path(std::string_view module_path);

}  // namespace kestrune
