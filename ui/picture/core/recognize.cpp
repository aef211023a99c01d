// Picture recognition from the first bytes of a file, never from its name.
#include "ui/picture/core/recognize.h"

namespace kestrune {

namespace {

// One row per format: its test on the first kRecognitionBytes. The rows are tried in order
// and the first match wins; a new format is a new row after these, so that nothing
// recognised today changes.
struct RecognitionRow {
  PictureKind kind;
  bool (*matches)(const uint8_t* b);
};

uint16_t word(const uint8_t* b, int i) { return static_cast<uint16_t>(b[2 * i] | b[2 * i + 1] << 8); }

constexpr RecognitionRow kRecognitionRows[] = {
    {PictureKind::Bmp, [](const uint8_t* b) { return b[0] == 'B' && b[1] == 'M'; }},
    {PictureKind::Jpeg, [](const uint8_t* b) { return b[0] == 0xFF && b[1] == 0xD8; }},
    {PictureKind::Png, [](const uint8_t* b) { return b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G'; }},
    {PictureKind::Icon, [](const uint8_t* b) { return word(b, 0) == 0 && word(b, 1) == 1 && word(b, 2) > 0; }},
    {PictureKind::Cursor, [](const uint8_t* b) { return word(b, 0) == 0 && word(b, 1) == 2 && word(b, 2) > 0; }},
    {PictureKind::Gif,
     [](const uint8_t* b) {
       return b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8' && (b[4] == '7' || b[4] == '9') && b[5] == 'a';
     }},
    {PictureKind::Pcx256, [](const uint8_t* b) { return b[0] == 0x0A && b[1] <= 5 && b[2] == 1 && b[3] == 8; }},
    {PictureKind::PcxMono, [](const uint8_t* b) { return b[0] == 0x0A && b[1] == 3 && b[2] == 1 && b[3] == 1; }},
};

}  // namespace

PictureKind recognize_picture(const uint8_t* data, size_t size) {
  if (!data || size < kRecognitionBytes) return PictureKind::Unknown;
  for (const RecognitionRow& row : kRecognitionRows)
    if (row.matches(data)) return row.kind;
  return PictureKind::Unknown;
}

}  // namespace kestrune
