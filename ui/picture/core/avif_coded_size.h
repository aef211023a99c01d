// What the AV1 items of an AVIF file really code, read from their sequence headers, so
// that a decode is judged by the frames dav1d will allocate rather than by the size the
// file declares for itself (its ispe box). Bounds-checked; reads no pixel data.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/picture/core/image.h"

namespace kestrune {

struct Av1CodedSize {
  int64_t items = 0;        // AV1 items whose sequence header was read
  int64_t max_width = 0;    // the largest coded frame of any of them
  int64_t max_height = 0;
  int64_t decode_bytes = 0;  // what decoding all of them may hold: dav1d's frames, libheif's copies
  int64_t planes_bytes = 0;  // libheif's copies alone, kept while it converts them to RGB
};

// Reads the file's boxes (meta: iinf, iloc, idat, iprp) and every av01 item's data (with
// its av1C's configOBUs, as libheif hands them to dav1d). Corrupt when a box or a
// sequence header is damaged, Unsupported for an item stored in a way libheif cannot
// read either; items without a sequence header cost nothing (dav1d decodes no frame).
DecodeError read_av1_coded_size(const uint8_t* data, size_t size, Av1CodedSize& out);

}  // namespace kestrune
