// Bitmap data from a drag or the clipboard: whatever a DIB says, the conversion fails
// cleanly or gives image file bytes that the program's own decoders read back. The first
// byte chooses whether alpha is kept.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "actions/bitmap_data.h"
#include "ui/picture/core/picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> file;
  if (kestrune::bitmap_data_to_file(data + 1, size - 1, (data[0] & 1) != 0, file) != kestrune::DecodeError::None)
    return 0;
  kestrune::DecodedPicture picture;
  if (kestrune::decode_picture(file.data(), file.size(), false, picture) != kestrune::DecodeError::None)
    __builtin_trap();  // what the conversion made, the box must show
  return 0;
}
