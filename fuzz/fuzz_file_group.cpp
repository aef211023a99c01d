// The lists that drags and the clipboard offer: virtual-file lists (FileGroupDescriptorW
// and A) and file lists (DROPFILES), read from the same bytes every way, never reading past
// them, never trying more entries than fit or than the bound, never counting more names
// than fit.
#include <cstddef>
#include <cstdint>

#include "ui/exchange/drop_files_block.h"
#include "ui/exchange/offered_pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool wide : {true, false}) {
    const size_t record = 72 + 260 * (wide ? 2 : 1);
    const kestrune::FileGroupDescriptor list(data, size, wide);
    if (list.entries_tried() > size / record || list.entries_tried() > kestrune::kMaxVirtualFilesTried)
      __builtin_trap();
    uint64_t sizes = 0;  // every entry tried is read (the sanitizer sees any read past the bytes)
    for (uint32_t i = 0; i < list.entries_tried(); ++i) sizes += list.entry(i).size;
    volatile uint64_t sink = sizes;
    (void)sink;
  }
  const kestrune::DropFilesList files = kestrune::read_drop_files_block(data, size);
  if (files.whole && (files.names > size / 2 || files.names > kestrune::kMaxListedFiles)) __builtin_trap();
  return 0;
}
