#include "ui/exchange/offered_pictures.h"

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

namespace {
// FILEDESCRIPTOR: flags, class id, size and point, attributes, three times, the size
// (high, low), then MAX_PATH characters of name.
constexpr size_t kNameAt = 72;
constexpr size_t kNameLength = 260;
constexpr uint32_t kHasAttributes = 0x04, kHasSize = 0x40;
constexpr uint32_t kFolderAttribute = 0x10;
}  // namespace

bool parse_file_group_descriptor(const uint8_t* data, size_t size, bool wide, std::vector<VirtualFile>& out) {
  out.clear();
  ByteReader r(data, size);
  const uint32_t count = r.u32le();
  const size_t record = kNameAt + kNameLength * (wide ? 2 : 1);
  if (!r.ok() || count > r.remaining() / record) return false;
  out.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = r.bytes(record);
    ByteReader e(entry, record);
    VirtualFile file;
    const uint32_t flags = e.u32le();
    e.seek(36);
    const uint32_t attributes = e.u32le();
    e.seek(64);
    const uint64_t high = e.u32le();
    const uint64_t low = e.u32le();
    file.folder = (flags & kHasAttributes) && (attributes & kFolderAttribute);
    file.size_known = (flags & kHasSize) != 0;
    file.size = high << 32 | low;
    for (size_t c = 0; c < kNameLength; ++c) {
      const char16_t unit = wide ? static_cast<char16_t>(e.u16le()) : static_cast<char16_t>(e.u8());
      if (unit == 0) break;
      file.name.push_back(unit);
    }
    out.push_back(std::move(file));
  }
  return r.ok();
}

}  // namespace kestrune
