// A stored font: the 60-byte Windows LOGFONTA record, built and read without <windows.h>.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace kestrune {

inline constexpr size_t kFontRecordSize = 60;
using FontRecord = std::array<uint8_t, kFontRecordSize>;

// Offsets of the record's members (all little-endian).
namespace font_record {
inline constexpr size_t kHeight = 0, kWidth = 4, kEscapement = 8, kOrientation = 12, kWeight = 16,
                        kItalic = 20, kUnderline = 21, kStrikeOut = 22, kCharSet = 23,
                        kOutPrecision = 24, kClipPrecision = 25, kQuality = 26,
                        kPitchAndFamily = 27, kFaceName = 28;
}

// The record the layout stores for a label: height -character_height, the given weight,
// no italic, underline or strike-out, an empty face name (the system picks the face).
FontRecord make_font_record(int32_t character_height, int32_t weight);

int32_t font_record_height(const FontRecord& record);
int32_t font_record_weight(const FontRecord& record);

}  // namespace kestrune
