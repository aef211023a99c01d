// Reading a dropped file whole and writing the saved picture.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "ui/property_value.h"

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

// Reads the whole file into `bytes` (left empty on failure). Short reads keep what arrived.
ReadFailure read_file(const std::string& path, ByteSet& bytes);
// The same without the reason: an empty byte set when the file cannot be read.
ByteSet read_file(const std::string& path);

// Writes the byte sets in order to `path`, replacing it only once everything was written:
// the bytes go to a temporary file beside it, which then takes the target's place. True
// when the file was written in full; on failure an earlier file is left as it was.
bool write_file(const std::string& path, std::initializer_list<const ByteSet*> parts);

}  // namespace kestrune
