// Puts the partly transparent pixels of a decoded PNG onto a background colour.
#include "ui/picture/core/png_composite.h"

#include <cstring>

#include "ui/picture/core/image_limits.h"

#if (defined(__i386__) && defined(__GNUC__) && !defined(__SSE2_MATH__)) || \
    (defined(_M_IX86) && defined(_M_IX86_FP) && _M_IX86_FP < 2)
#error "32-bit x86 builds need SSE2 floating point (-msse2 -mfpmath=sse, MSVC /arch:SSE2)"
#endif

namespace kestrune {
namespace {

// The result depends on single-precision rounding at every step, so every build does
// its floating point in SSE registers (the i686 one too: -mfpmath=sse), never the x87 unit.
uint8_t blend(uint8_t alpha, uint8_t c, uint8_t b) {
  const float k = 1.0f / 255.0f;
  const float ak = static_cast<float>(alpha) * k;
  const float v = ak * static_cast<float>(c) + (1.0f - ak) * static_cast<float>(b);
  const int t = static_cast<int>(v);  // toward zero
  return static_cast<uint8_t>(t < 0 ? 0 : t > 255 ? 255 : t);
}

}  // namespace

void composite_on_background_in_place(Image& bgra, uint32_t background_colorref) {
  if (bgra.empty() || bgra.format != PixelFormat::Bgra32) return;
  const uint8_t back_b = static_cast<uint8_t>(background_colorref >> 16);
  const uint8_t back_g = static_cast<uint8_t>(background_colorref >> 8);
  const uint8_t back_r = static_cast<uint8_t>(background_colorref);
  for (int32_t y = 0; y < bgra.height; ++y) {
    uint8_t* p = bgra.row(y);
    for (int32_t x = 0; x < bgra.width; ++x, p += 4) {
      const uint8_t a = p[3];
      if (a == 255) continue;
      p[0] = blend(a, p[0], back_b);
      p[1] = blend(a, p[1], back_g);
      p[2] = blend(a, p[2], back_r);
    }
  }
}

void composite_row_opaque(const uint8_t* p, int32_t width, uint32_t background_colorref, uint8_t* out) {
  const uint8_t back_b = static_cast<uint8_t>(background_colorref >> 16);
  const uint8_t back_g = static_cast<uint8_t>(background_colorref >> 8);
  const uint8_t back_r = static_cast<uint8_t>(background_colorref);
  for (int32_t x = 0; x < width; ++x, p += 4, out += 4) {
    const uint8_t a = p[3];
    if (a == 255) {  // the common cases first: opaque, and (exactly the background) clear
      out[0] = p[0], out[1] = p[1], out[2] = p[2];
    } else if (a == 0) {
      out[0] = back_b, out[1] = back_g, out[2] = back_r;
    } else {
      out[0] = blend(a, p[0], back_b);
      out[1] = blend(a, p[1], back_g);
      out[2] = blend(a, p[2], back_r);
    }
    out[3] = 255;
  }
}

bool composite_on_background(const Image& bgra, uint32_t background_colorref, Image& out) {
  out = Image();
  if (bgra.empty() || bgra.format != PixelFormat::Bgra32) return false;
  if (allocate_image(out, PixelFormat::Bgra32, bgra.width, bgra.height) != DecodeError::None)
    return false;
  std::memcpy(out.pixels.get(), bgra.pixels.get(), bgra.stride * size_t(bgra.height));
  composite_on_background_in_place(out, background_colorref);
  return true;
}

}  // namespace kestrune
