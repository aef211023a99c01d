// Fuzzes the icon directory choice; the chosen range must lie inside the input.
#include <cstdlib>

#include "ui/picture/core/icon_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrune::IconChoice choice;
  if (kestrune::choose_icon_image(data, size, choice) == kestrune::DecodeError::None &&
      (choice.offset > size || choice.length > size - choice.offset))
    std::abort();
  return 0;
}
