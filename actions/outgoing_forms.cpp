#include "actions/outgoing_forms.h"

#include <vector>

#include "actions/bmp_file.h"
#include "actions/png_file.h"
#include "ui/picture/core/byte_reader.h"

namespace kestrune {

OutgoingForms outgoing_forms(const uint8_t* bmp, size_t size, std::u16string file_name, OutgoingPicture& out) {
  out = OutgoingPicture();
  BgrRows rows;
  if (!bmp_file_rows(bmp, size, rows)) return OutgoingForms::NotASnapshot;
  // A DIB is its header followed at once by the rows: a file with a colour table or a gap
  // before them (which the snapshot never has) cannot be cut into one.
  ByteReader r(bmp, size);
  r.seek(10);
  const uint32_t rows_at = r.u32le();
  const uint32_t header_size = r.u32le();
  if (!r.ok() || rows_at != kBmpFileHeaderSize + header_size) return OutgoingForms::NotASnapshot;
  const size_t rows_end = rows_at + rows.stride * static_cast<size_t>(rows.height);  // inside `size`: read above

  std::vector<uint8_t> png;
  if (encode_png(rows, png) != PngWrite::Done) return OutgoingForms::PngFailed;
  out.dib.assign(bmp + kBmpFileHeaderSize, bmp + rows_end);
  out.png.assign(png.begin(), png.end());
  out.file_name = std::move(file_name);
  return OutgoingForms::Done;
}

}  // namespace kestrune
