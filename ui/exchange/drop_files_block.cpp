#include "ui/exchange/drop_files_block.h"

#include "ui/picture/core/byte_reader.h"

namespace kestrune {

namespace {
constexpr uint32_t kHeaderSize = 20;  // pFiles, pt (x, y), fNC, fWide
}  // namespace

DropFilesList read_drop_files_block(const uint8_t* data, size_t size) {
  DropFilesList list;
  ByteReader r(data, size);
  const uint32_t names_at = r.u32le();
  r.skip(12);
  const bool wide = r.u32le() != 0;
  if (!r.ok() || names_at < kHeaderSize) return list;
  r.seek(names_at);
  // Each name ends in a NUL unit; an empty name ends the list. Names past the ones read
  // are never asked for.
  uint32_t names = 0;
  bool empty_name = true;
  while (names < kMaxListedFiles) {
    const uint16_t unit = wide ? r.u16le() : r.u8();
    if (!r.ok()) return list;
    if (unit != 0) {
      empty_name = false;
      continue;
    }
    if (empty_name) break;
    ++names;
    empty_name = true;
  }
  list.whole = true;
  list.wide = wide;
  list.names = names;
  return list;
}

}  // namespace kestrune
