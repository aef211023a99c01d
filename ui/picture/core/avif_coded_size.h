// What decoding an AVIF file's primary picture costs, judged from the file before libheif
// or dav1d allocates: the AV1 frames its items really code (not the sizes the file declares
// for itself), every picture a grid or overlay references (each reference decoded as often
// as it is named), the composed size from the derived item's own header, and the rules
// libheif's newer releases enforce, which the version built here does not (at most one
// rotation, mirror and crop per item, at most eight coded pictures in an item, a coded bit
// depth equal to the one the item declares, no bytes named twice).
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/picture/core/image.h"

namespace kestrune {

struct AvifDecodeCost {
  int64_t pictures = 0;    // AV1 pictures decoded, each reference of a grid or overlay counted
  int64_t max_width = 0;   // the largest coded frame of any of them
  int64_t max_height = 0;
  int64_t width = 0;       // the primary picture as libheif composes it (before a turn)
  int64_t height = 0;
  int64_t peak_bytes = 0;  // the most the decode holds at once, the file and our picture included
};

// The references a grid or overlay may name: real grids tile a picture with tens to a few
// hundred tiles, and each reference is a decode of its own.
constexpr int64_t kMaxAvifReferences = 1024;

// Judges the primary picture and its alpha, if it has one. Corrupt when the file is
// damaged or breaks one of the rules above, Unsupported for what libheif cannot read
// either, TooLarge for more references than kMaxAvifReferences. An item of no AV1 picture
// (no sequence header) costs nothing: dav1d decodes no frame.
DecodeError judge_avif_decode(const uint8_t* data, size_t size, AvifDecodeCost& out);

}  // namespace kestrune
