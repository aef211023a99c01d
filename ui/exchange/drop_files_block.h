// A file list as the clipboard and drags hand it over (CF_HDROP, a DROPFILES block): a
// 20-byte header whose first field is the offset of the names and whose last says they are
// UTF-16, then the names, each ending in a NUL, then an empty name. The system's
// DragQueryFile trusts the block to hold every name up to the one asked for; another
// program's block is checked here first, as far as the names that will be asked for.
// Portable.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kestrune {

// The most names of a list that are read. The avatar takes one file; asking the system for
// the n-th name walks the list from its start each time, so a list of a million names would
// hold the window for hours. The answer to a longer list is the same: several files.
inline constexpr uint32_t kMaxListedFiles = 1000;

struct DropFilesList {
  bool whole = false;  // the header and the names read lie inside the block, the list ending there or going on
  bool wide = false;
  uint32_t names = 0;  // its first names, at most kMaxListedFiles
};

// Reads the header and walks the names up to the list's end or kMaxListedFiles of them,
// without reading past `size` bytes.
DropFilesList read_drop_files_block(const uint8_t* data, size_t size);

}  // namespace kestrune
