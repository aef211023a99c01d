// Size limits for decoded pictures and the one allocation helper every decoder uses.
#pragma once
#include <cstdint>

#include "ui/picture/core/image.h"

namespace kestrune {

// No side beyond 65535: every format read here stores sides in 16 bits or less except
// BMP and JPEG, and no real picture a user drops is wider.
constexpr int64_t kMaxImageSide = 65535;

// At most 256 MiB per pixel buffer: a 48-megapixel photo (8000 x 6000, 144 MB as
// 24-bit, 192 MB as 32-bit) still fits, while a hostile header cannot ask for more
// than a 32-bit process can hope to find in one piece. Fuzz builds lower it so that
// large legal pictures do not exhaust the fuzzer's memory.
#ifndef KESTRUNE_MAX_PIXEL_BYTES
#define KESTRUNE_MAX_PIXEL_BYTES (int64_t{256} << 20)
#endif
constexpr int64_t kMaxPixelBytes = KESTRUNE_MAX_PIXEL_BYTES;

// What one import may hold at once while it decodes: a library's own buffers and copies,
// the frames it keeps and the output together, judged before the library allocates. Two
// imports that overlap (a new drop calls off a running one) and the program then fit the
// 2 GB of a 32-bit process with room to spare, and a 48-megapixel photo still fits. Fuzz
// builds lower it with the pixel limit.
#ifndef KESTRUNE_IMPORT_BUDGET_BYTES
#define KESTRUNE_IMPORT_BUDGET_BYTES (int64_t{512} << 20)
#endif
constexpr int64_t kImportBudgetBytes = KESTRUNE_IMPORT_BUDGET_BYTES;

int bytes_per_pixel(PixelFormat format);

// Bytes per row for a width, padded to a multiple of 4 (DIB rows).
int64_t row_stride(PixelFormat format, int64_t width);

// None when a width x height picture of this format is within the limits; the
// arithmetic is 64-bit, so no header value can overflow it.
DecodeError check_image_size(PixelFormat format, int64_t width, int64_t height);

// Checks the limits, then allocates img's pixels (zeroed) with new(nothrow) and sets
// its format, size and stride. On failure img is left empty.
DecodeError allocate_image(Image& img, PixelFormat format, int64_t width, int64_t height);

}  // namespace kestrune
