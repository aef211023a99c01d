// The virtual-file lists that drags offer (FileGroupDescriptorW and A): parsed both ways
// from the same bytes, never reading past them, and never more entries than fit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/exchange/offered_pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<kestrune::VirtualFile> files;
  for (bool wide : {true, false}) {
    const size_t record = 72 + 260 * (wide ? 2 : 1);
    if (kestrune::parse_file_group_descriptor(data, size, wide, files) && files.size() > size / record)
      __builtin_trap();
    for (const kestrune::VirtualFile& f : files)
      if (f.name.size() > 260) __builtin_trap();
  }
  return 0;
}
