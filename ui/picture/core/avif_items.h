// The items of an AVIF file as its meta box lists them: each item's type, where its bytes
// are, the properties associated with it and the items it is derived from. Bounds-checked;
// reads no coded data. The AV1 cost of the items is avif_coded_size's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "ui/picture/core/image.h"

namespace kestrune {

constexpr uint32_t fourcc(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint32_t(uint8_t(s[3]));
}

// A run of bytes in the file: [begin, end).
struct FileSpan {
  size_t begin = 0;
  size_t end = 0;
};

struct AvifProperty {
  uint32_t type = 0;
  FileSpan payload;  // after the box header
};

struct AvifItem {
  uint32_t id = 0;
  uint32_t type = 0;
  // Where its bytes are in the file, in order (data in idat resolved to the file), cut at
  // the file's end as a cut file's are; empty when the file does not locate it.
  std::vector<FileSpan> extents;
  std::vector<AvifProperty> properties;  // associated with it, in order
  std::vector<uint32_t> derived_from;    // 'dimg' references: a grid's tiles, an overlay's layers
  std::vector<uint32_t> auxiliary_of;    // 'auxl' references: the image whose alpha this is
};

struct AvifItems {
  uint32_t primary = 0;  // 0 when the file names none
  std::map<uint32_t, AvifItem> items;  // by id

  const AvifItem* find(uint32_t id) const;
  // The first property of `type` associated with `item`, or null.
  static const AvifProperty* property(const AvifItem& item, uint32_t type);
};

// Corrupt when a box is damaged or a needed one missing, Unsupported for data stored in a
// way libheif cannot read either.
DecodeError read_avif_items(const uint8_t* data, size_t size, AvifItems& out);

}  // namespace kestrune
