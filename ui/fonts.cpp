/*
 * Turns a stored 60-byte record into a GDI font by copying it into a LOGFONTA and overwriting its
 * rendering fields.
 */
#include "ui/fonts.h"

#include <cstring>

#include "ui/font_record.h"

namespace kestrune {

static_assert(sizeof(LOGFONTA) == kFontRecordSize, "a stored font is one LOGFONTA record");

UniqueFont create_font_from_record(const uint8_t* record, size_t size) {
  if (record == nullptr || size != kFontRecordSize) return UniqueFont();
  LOGFONTA lf;
  std::memcpy(&lf, record, sizeof lf);
  // Forces a terminator, so a face name without one cannot be read past its array.
  lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = PROOF_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH;
  return UniqueFont(CreateFontIndirectA(&lf));
}

}  // namespace kestrune
