/*
 * Puts decoded pixels into a device context. draw_image decides the sizes: any side longer than
 * the destination is first reduced by area averaging. stretch_image then builds a DIB header for
 * the pixel format and lets StretchDIBits copy or enlarge the result, under the mode
 * set_picture_stretch_mode picks from the display's depth.
 */
#include "ui/picture/picture_drawing.h"

#include <algorithm>
#include <cstring>

#include "ui/picture/core/area_resample.h"

namespace kestrune {

void set_picture_stretch_mode(HDC dc) {
  if (GetDeviceCaps(dc, BITSPIXEL) > 16) {
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);  // required after choosing halftone
  } else {
    SetStretchBltMode(dc, COLORONCOLOR);
  }
}

namespace {

// The system's stretch alone (StretchDIBits, halftone on displays of more than 16 bits).
bool stretch_image(HDC dc, const Image& image, const DestRect& dest) {
  if (image.empty() || dest.width <= 0 || dest.height <= 0) return true;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = image.width;
  info.header.biHeight = -image.height;  // top row first
  info.header.biPlanes = 1;
  info.header.biCompression = BI_RGB;
  switch (image.format) {
    case PixelFormat::Bgr24: info.header.biBitCount = 24; break;
    case PixelFormat::Bgra32: info.header.biBitCount = 32; break;
    case PixelFormat::Indexed8:
      // An 8-bit image always passes all 256 palette entries, so biClrUsed is fixed at 256.
      info.header.biBitCount = 8;
      info.header.biClrUsed = 256;
      static_assert(sizeof info.colours == sizeof image.palette, "palette entries are RGBQUADs");
      std::memcpy(info.colours, image.palette.data(), sizeof info.colours);
      break;
  }
  set_picture_stretch_mode(dc);
  return StretchDIBits(dc, dest.x, dest.y, dest.width, dest.height, 0, 0, image.width, image.height,
                       image.pixels.get(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                       SRCCOPY) != 0;
}

}  // namespace

bool draw_image(HDC dc, const Image& image, const DestRect& dest) {
  if (image.empty() || dest.width <= 0 || dest.height <= 0) return true;  // nothing to draw
  // Shrinking is done by area here; the system's stretch is left only to enlarge.
  const int32_t width = std::min(image.width, dest.width), height = std::min(image.height, dest.height);
  if (width < image.width || height < image.height) {
    Image shrunk;
    return resample_area(image, width, height, shrunk) && stretch_image(dc, shrunk, dest);
  }
  return stretch_image(dc, image, dest);
}


}  // namespace kestrune
