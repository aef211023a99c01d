/*
 * Chooses the order in which picture sources are tried for a drag or a paste, and reads entries of
 * a virtual-file descriptor block. A file list always goes alone. Otherwise a drag tries virtual
 * files, PNG, DIBV5 and then DIB, while a paste tries PNG and then the bitmap formats in the
 * clipboard's listing order. FileGroupDescriptor checks once, in its constructor, that the block
 * holds its stated count of records, and entry then reads fixed offsets of one record.
 */
#include "ui/exchange/offered_pictures.h"

#include <algorithm>

#include "ui/picture/core/byte_reader.h"

namespace kestrune {

std::vector<PictureSource> sources_in_order(const Offered& offered) {
  if (offered.file_list) return {PictureSource::FileList};
  std::vector<PictureSource> order;
  if (offered.virtual_files) order.push_back(PictureSource::VirtualFile);
  if (offered.png) order.push_back(PictureSource::Png);
  if (offered.dibv5) order.push_back(PictureSource::DibV5);
  if (offered.dib) order.push_back(PictureSource::Dib);
  return order;
}

std::vector<PictureSource> clipboard_sources_in_order(const std::vector<PictureSource>& listed) {
  auto listed_has = [&](PictureSource s) { return std::find(listed.begin(), listed.end(), s) != listed.end(); };
  if (listed_has(PictureSource::FileList)) return {PictureSource::FileList};
  std::vector<PictureSource> order;
  if (listed_has(PictureSource::Png)) order.push_back(PictureSource::Png);
  // Example: a listing of Dib, DibV5, Png gives Png, Dib, DibV5, and a format listed twice is
  // added once.
  for (PictureSource s : listed)
    if ((s == PictureSource::DibV5 || s == PictureSource::Dib) &&
        std::find(order.begin(), order.end(), s) == order.end())
      order.push_back(s);
  return order;
}

namespace {
// FILEDESCRIPTOR: flags, class id, size and point, attributes, three times, the size
// (high, low), then MAX_PATH characters of name.
constexpr size_t kNameAt = 72;
constexpr size_t kNameLength = 260;
constexpr uint32_t kHasAttributes = 0x04, kHasSize = 0x40;
constexpr uint32_t kFolderAttribute = 0x10;
}  // namespace

FileGroupDescriptor::FileGroupDescriptor(const uint8_t* data, size_t size, bool wide)
    : data_(data), record_(kNameAt + kNameLength * (wide ? 2 : 1)) {
  ByteReader r(data, size);
  const uint32_t count = r.u32le();
  // The whole block is judged by its size alone: no entry past the tried ones is read.
  whole_ = r.ok() && count <= r.remaining() / record_;
  tried_ = whole_ ? std::min(count, kMaxVirtualFilesTried) : 0;
}

VirtualFile FileGroupDescriptor::entry(uint32_t index) const {
  VirtualFile file;
  if (index >= tried_) return file;
  ByteReader e(data_ + 4 + size_t{index} * record_, record_);
  const uint32_t flags = e.u32le();
  e.seek(36);
  const uint32_t attributes = e.u32le();
  e.seek(64);
  const uint64_t high = e.u32le();
  const uint64_t low = e.u32le();
  file.folder = (flags & kHasAttributes) && (attributes & kFolderAttribute);
  file.size_known = (flags & kHasSize) != 0;
  file.size = high << 32 | low;
  return file;
}

}  // namespace kestrune
