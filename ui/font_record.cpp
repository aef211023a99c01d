/*
 * Writes and reads the stored font record one byte at a time in little-endian order, so the layout
 * does not depend on the host.
 */
#include "ui/font_record.h"

namespace kestrune {

namespace {
// Goes through uint32_t so shifting is defined for negative values: -14 becomes 0xFFFFFFF2, stored
// as F2 FF FF FF.
void put32(FontRecord& r, size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) r[at + i] = static_cast<uint8_t>(u >> (8 * i));
}
int32_t get32(const FontRecord& r, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(r[at + i]) << (8 * i);
  return static_cast<int32_t>(u);
}
}  // namespace

FontRecord make_font_record(int32_t character_height, int32_t weight) {
  FontRecord r{};
  // A negative LOGFONT height asks for the character height rather than the cell height.
  put32(r, font_record::kHeight, -character_height);
  put32(r, font_record::kWeight, weight);
  r[font_record::kCharSet] = 134;  // GB2312 as designed; replaced by DEFAULT_CHARSET when created
  return r;
}

int32_t font_record_height(const FontRecord& record) { return get32(record, font_record::kHeight); }
int32_t font_record_weight(const FontRecord& record) { return get32(record, font_record::kWeight); }

}  // namespace kestrune
