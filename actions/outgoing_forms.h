// The picture area's snapshot (the 24-bit BMP file "保存图片" writes) in the forms a copy or a
// drag offers: its DIB (the file's bytes after the file header, unchanged) and a real PNG of
// the same pixels. Portable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/exchange/outgoing_picture.h"

namespace kestrune {

enum class OutgoingForms {
  Done,
  NotASnapshot,  // not a 24-bit BMP whose rows follow its header directly
  PngFailed,     // the PNG could not be made (encode_png's reasons)
};

// Fills `out` on Done (the virtual file named `file_name`); leaves it empty otherwise.
OutgoingForms outgoing_forms(const uint8_t* bmp, size_t size, std::u16string file_name, OutgoingPicture& out);

}  // namespace kestrune
