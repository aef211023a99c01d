// Fuzzes the Exif orientation reader (the input is a TIFF structure after "Exif\0\0") and the
// turn it asks for, on a small picture.
#include <cstring>
#include <vector>

#include "ui/picture/core/image_limits.h"
#include "ui/picture/core/orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> app1(6 + size);
  std::memcpy(app1.data(), "Exif\0\0", 6);
  if (size) std::memcpy(app1.data() + 6, data, size);
  const int orientation = kestrune::exif_orientation(app1.data(), app1.size());
  if (orientation < 1 || orientation > 8) __builtin_trap();
  kestrune::Image img;
  if (kestrune::allocate_image(img, kestrune::PixelFormat::Bgr24, 3, 2) == kestrune::DecodeError::None)
    kestrune::orient_image(img, orientation);
  return 0;
}
