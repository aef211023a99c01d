// Picture recognition from the first bytes of a file, never from its name.
#include "ui/picture/core/recognize.h"

#include "ui/picture/core/byte_reader.h"

namespace kestrune {

PictureKind recognize_picture(const uint8_t* data, size_t size) {
  if (!data || size < kRecognitionBytes) return PictureKind::Unknown;
  const uint8_t* b = data;
  ByteReader r(data, size);
  const uint16_t w0 = r.u16le(), w1 = r.u16le(), w2 = r.u16le();

  if (b[0] == 'B' && b[1] == 'M') return PictureKind::Bmp;
  if (b[0] == 0xFF && b[1] == 0xD8) return PictureKind::Jpeg;
  if (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return PictureKind::Png;
  if (w0 == 0 && w1 == 1 && w2 > 0) return PictureKind::Icon;
  if (w0 == 0 && w1 == 2 && w2 > 0) return PictureKind::Cursor;
  if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8' && (b[4] == '7' || b[4] == '9') &&
      b[5] == 'a')
    return PictureKind::Gif;
  if (b[0] == 0x0A && b[1] <= 5 && b[2] == 1 && b[3] == 8) return PictureKind::Pcx256;
  if (b[0] == 0x0A && b[1] == 3 && b[2] == 1 && b[3] == 1) return PictureKind::PcxMono;
  return PictureKind::Unknown;
}

}  // namespace kestrune
