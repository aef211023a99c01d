// The picture area's pixels as a PNG file in memory: lossless 8-bit RGB, written by
// libpng's own writer, for "另存为…", a copy and a drag. Portable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "actions/bmp_file.h"
#include "ui/exchange/file_limits.h"

namespace kestrune {

// A larger file could not be opened again by this program (kMaxReadFileSize).
inline constexpr uint64_t kMaxPngFileBytes = kMaxReadFileSize;

enum class PngWrite {
  Done,
  BadPixels,     // no pixels, a side of 0 or over kMaxImageSide, over kMaxPixelBytes, or a
                 // stride too short for the width
  TooLarge,      // the file would pass max_file_bytes
  OutOfMemory,   // the output could not grow
  LibraryError,  // libpng or zlib failed (its own running out of memory included)
  CalledOff,     // the import that wanted the file was called off (decode_cancel.h)
};

// Encodes the rows as an 8-bit RGB PNG (RGBA for rows with alpha), not interlaced, with no
// ancillary chunks: the same pixels, top row first. `out` holds the file on Done and is
// empty otherwise. On an import's thread it stops between rows once the import is called off.
PngWrite encode_png(const BgrRows& rows, std::vector<uint8_t>& out, uint64_t max_file_bytes = kMaxPngFileBytes);

// The same for the pixels of a 24-bit BMP file (bmp_file_rows); BadPixels when it is none.
PngWrite bmp_file_to_png(const uint8_t* bmp, size_t size, std::vector<uint8_t>& out,
                         uint64_t max_file_bytes = kMaxPngFileBytes);

}  // namespace kestrune
