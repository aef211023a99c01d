// Picture recognition from the first bytes of a file, never from its name.
#include "ui/picture/core/recognize.h"

namespace kestrune {

namespace {

// One row per format: its test on the first bytes. The rows are tried in order and the
// first match wins; a new format is a new row after these, so that nothing recognised
// today changes. A row's test sees at least `needs` bytes (and at most kRecognitionWindow);
// with fewer the row is passed over.
struct RecognitionRow {
  PictureKind kind;
  size_t needs;
  bool (*matches)(const uint8_t* b, size_t size);
};

uint16_t word(const uint8_t* b, int i) { return static_cast<uint16_t>(b[2 * i] | b[2 * i + 1] << 8); }

bool four_cc(const uint8_t* b, const char (&code)[5]) {
  return b[0] == code[0] && b[1] == code[1] && b[2] == code[2] && b[3] == code[3];
}

// An ISO base media file whose type box names AVIF among its brands: the major brand or a
// compatible one, still ("avif") or sequence ("avis"). Only the part of the box within the
// bytes seen is read.
bool is_avif(const uint8_t* b, size_t size) {
  if (!four_cc(b + 4, "ftyp")) return false;
  const size_t box = size_t{b[0]} << 24 | size_t{b[1]} << 16 | size_t{b[2]} << 8 | b[3];
  if (box < 16) return false;
  const size_t end = box < size ? box : size;
  for (size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4)  // major brand, then past the version
    if (four_cc(b + at, "avif") || four_cc(b + at, "avis")) return true;
  return false;
}

bool is_bmp(const uint8_t* b, size_t) { return b[0] == 'B' && b[1] == 'M'; }
bool is_jpeg(const uint8_t* b, size_t) { return b[0] == 0xFF && b[1] == 0xD8; }
bool is_png(const uint8_t* b, size_t) { return b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G'; }
bool is_icon(const uint8_t* b, size_t) { return word(b, 0) == 0 && word(b, 1) == 1 && word(b, 2) > 0; }
bool is_cursor(const uint8_t* b, size_t) { return word(b, 0) == 0 && word(b, 1) == 2 && word(b, 2) > 0; }
bool is_gif(const uint8_t* b, size_t) {
  return b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8' && (b[4] == '7' || b[4] == '9') && b[5] == 'a';
}
bool is_pcx256(const uint8_t* b, size_t) { return b[0] == 0x0A && b[1] <= 5 && b[2] == 1 && b[3] == 8; }
bool is_pcx_mono(const uint8_t* b, size_t) { return b[0] == 0x0A && b[1] == 3 && b[2] == 1 && b[3] == 1; }
bool is_webp(const uint8_t* b, size_t) { return four_cc(b, "RIFF") && four_cc(b + 8, "WEBP"); }

constexpr RecognitionRow kRecognitionRows[] = {
    {PictureKind::Bmp, kRecognitionBytes, is_bmp},
    {PictureKind::Jpeg, kRecognitionBytes, is_jpeg},
    {PictureKind::Png, kRecognitionBytes, is_png},
    {PictureKind::Icon, kRecognitionBytes, is_icon},
    {PictureKind::Cursor, kRecognitionBytes, is_cursor},
    {PictureKind::Gif, kRecognitionBytes, is_gif},
    {PictureKind::Pcx256, kRecognitionBytes, is_pcx256},
    {PictureKind::PcxMono, kRecognitionBytes, is_pcx_mono},
    {PictureKind::Webp, 12, is_webp},
    {PictureKind::Avif, 16, is_avif},
};

}  // namespace

PictureKind recognize_picture(const uint8_t* data, size_t size) {
  if (!data || size < kRecognitionBytes) return PictureKind::Unknown;
  if (size > kRecognitionWindow) size = kRecognitionWindow;
  for (const RecognitionRow& row : kRecognitionRows)
    if (size >= row.needs && row.matches(data, size)) return row.kind;
  return PictureKind::Unknown;
}

}  // namespace kestrune
