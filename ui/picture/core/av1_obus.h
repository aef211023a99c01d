// What the OBUs of one AV1 item code, read from its sequence headers and counted from its
// frame OBUs: what dav1d will allocate for it, whatever the file declares. Bounds-checked;
// reads no tile data.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/picture/core/image.h"

namespace kestrune {

struct Av1Coding {
  int64_t width = 0, height = 0;  // the largest frame a sequence header declares; 0: none
  int bit_depth = 8;
  int chroma_quarters = 0;  // both chroma planes together, in quarters of the luma plane
  int64_t pictures = 0;     // frame and frame-header OBUs
};

// Corrupt when a sequence header is damaged. The OBUs are read as dav1d reads them: up to
// a forbidden bit or the end of the data.
DecodeError read_av1_coding(const uint8_t* data, size_t size, Av1Coding& out);

}  // namespace kestrune
