#include "ui/exchange/outgoing_picture.h"

namespace kestrune {

namespace {
// FILEDESCRIPTORW: flags at 0, attributes at 36, the size (high, low) at 64, the name at 72.
constexpr size_t kFlagsAt = 0, kAttributesAt = 36, kSizeAt = 64, kNameAt = 72;
constexpr uint32_t kFdAttributes = 0x04, kFdFileSize = 0x40, kFdProgressUi = 0x4000;
constexpr uint32_t kNormalFile = 0x80;

void put32(ByteSet& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

ByteSet file_group_descriptor_w(const std::u16string& name, uint64_t size) {
  if (name.empty() || name.size() > kMaxDescriptorName || name.find(u'\0') != std::u16string::npos) return {};
  ByteSet block(kFileGroupDescriptorWSize, 0);
  put32(block, 0, 1);
  const size_t entry = 4;
  put32(block, entry + kFlagsAt, kFdAttributes | kFdFileSize | kFdProgressUi);
  put32(block, entry + kAttributesAt, kNormalFile);
  put32(block, entry + kSizeAt, static_cast<uint32_t>(size >> 32));
  put32(block, entry + kSizeAt + 4, static_cast<uint32_t>(size));
  for (size_t i = 0; i < name.size(); ++i) {
    block[entry + kNameAt + 2 * i] = static_cast<uint8_t>(name[i]);
    block[entry + kNameAt + 2 * i + 1] = static_cast<uint8_t>(name[i] >> 8);
  }
  return block;  // the name's terminator and the rest are zero
}

}  // namespace kestrune
