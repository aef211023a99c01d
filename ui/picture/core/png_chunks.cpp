// Walks a PNG's chunks with the byte reader and picks what libpng's header read is handed.
#include "ui/picture/core/png_chunks.h"

#include <cstring>

#include "ui/picture/core/byte_reader.h"
#include "ui/picture/core/decode_cancel.h"

namespace kestrune {
namespace {

constexpr size_t kSignatureBytes = 8;
constexpr size_t kChunkHeadBytes = 8;  // length and type
constexpr size_t kCrcBytes = 4;

bool is(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

bool letters(const uint8_t* type) {
  for (int i = 0; i < 4; ++i)
    if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z'))) return false;
  return true;
}

bool critical(const uint8_t* type) { return (type[0] & 0x20) == 0; }

// The ancillary chunks the simplified read turns into pixels: transparency, background,
// gamma and colour space, significant bits. Everything else ancillary is only stored.
bool changes_pixels(const uint8_t* type) {
  for (const char* name : {"tRNS", "bKGD", "cHRM", "gAMA", "sRGB", "sBIT"})
    if (is(type, name)) return true;
  return false;
}

bool chunks_fit(const uint8_t* data, size_t size) {
  ByteReader r(data, size);
  r.skip(kSignatureBytes);
  while (r.ok()) {
    const uint8_t* head = r.bytes(kChunkHeadBytes);
    if (!head) return false;
    const uint32_t length = uint32_t{head[0]} << 24 | uint32_t{head[1]} << 16 | uint32_t{head[2]} << 8 | head[3];
    r.skip(uint64_t{length} + kCrcBytes);
    if (r.ok() && is(head + 4, "IEND")) return true;
  }
  return false;
}

}  // namespace

DecodeError read_png_header(const uint8_t* data, size_t size, PngHeader& out) {
  out = PngHeader();
  if (!data || size < kSignatureBytes) return DecodeError::Truncated;
  if (!chunks_fit(data, size)) return DecodeError::Truncated;
  ByteReader r(data, size);
  const uint8_t* signature = r.bytes(kSignatureBytes);
  out.bytes.assign(signature, signature + kSignatureBytes);
  int ancillary_kept = 0;
  bool profile_seen = false;
  for (;;) {
    if (decode_called_off()) return DecodeError::Unreadable;
    const size_t at = r.position();
    const uint32_t length = r.u32be();
    const uint8_t* type = r.bytes(4);
    if (!r.ok()) return DecodeError::Truncated;  // chunks_fit saw IEND, so never
    if (!letters(type)) return DecodeError::Corrupt;
    if (is(type, "IDAT")) {
      out.bytes.insert(out.bytes.end(), data + at, data + at + kChunkHeadBytes);
      out.image_data_at = r.position();
      return DecodeError::None;
    }
    bool keep = false;
    if (is(type, "IHDR") || is(type, "PLTE")) {
      if (length > kMaxKeptChunkBytes) return DecodeError::Corrupt;
      keep = true;
      if (is(type, "IHDR") && length == 13) {
        const uint8_t* ihdr = data + r.position();
        out.bit_depth = ihdr[8];
        out.interlaced = ihdr[12] != 0;
      }
    } else if (critical(type)) {
      return DecodeError::Corrupt;  // IEND before any image data, or a critical chunk libpng does not know
    } else if (is(type, "iCCP")) {
      keep = !profile_seen && length <= kMaxProfileChunkBytes;
      profile_seen = true;
    } else if (changes_pixels(type)) {
      keep = length <= kMaxKeptChunkBytes && ancillary_kept < kMaxKeptAncillaryChunks;
      ancillary_kept += keep;
    }
    r.skip(uint64_t{length} + kCrcBytes);
    if (keep) out.bytes.insert(out.bytes.end(), data + at, data + r.position());
  }
}

}  // namespace kestrune
