// The chunk list of a PNG, walked before libpng sees any of it: every chunk must fit the data,
// and libpng's header read is handed only the chunks that change the decoded pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/picture/core/image.h"

namespace kestrune {

// Ancillary chunks are kept only where the decode uses them, and then small: a valid one of
// these is at most a few hundred bytes. Text, metadata and unknown chunks never reach libpng,
// which would otherwise inflate and store every compressed text before the first row.
constexpr uint32_t kMaxKeptChunkBytes = 64 << 10;
constexpr int kMaxKeptAncillaryChunks = 64;
// The first colour profile only: libpng checks it (a profile it recognises as sRGB sets the
// gamma) and inflates it up to its own chunk limit. Real profiles compress to far less.
constexpr uint32_t kMaxProfileChunkBytes = 1 << 20;

struct PngHeader {
  // The signature, the kept chunks before the first IDAT, and that IDAT's chunk header.
  std::vector<uint8_t> bytes;
  size_t image_data_at = 0;  // where the first IDAT's data starts in the file
  uint8_t bit_depth = 0;     // from IHDR
  bool interlaced = false;
};

// Truncated when a chunk up to IEND does not fit the data (libpng would allocate a chunk's
// stated length before finding that out); Corrupt when something libpng refuses in the
// header comes before the first IDAT: a chunk type that is not four letters, an unknown
// critical chunk, IEND, or an IHDR or PLTE beyond any valid size.
DecodeError read_png_header(const uint8_t* data, size_t size, PngHeader& out);

}  // namespace kestrune
