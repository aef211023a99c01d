// How large a dropped file may be, and why reading one can fail: portable, for the messages
// that name the limit.
#pragma once
#include <cstdint>

namespace kestrune {

// Larger files are refused: 256 MiB holds a 48-megapixel photo in any format this program
// decodes, even as an uncompressed 24-bit BMP (144 MiB), and leaves room in a 32-bit process
// for the decoded pixels.
inline constexpr uint64_t kMaxReadFileSize = 256ull << 20;

enum class ReadFailure {
  None,
  Unreadable,   // missing, a folder, held by another program without sharing, empty
  TooLarge,     // over kMaxReadFileSize
  OutOfMemory,  // no memory for its bytes
};

}  // namespace kestrune
