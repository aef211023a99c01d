#include "ui/picture/core/still_preparation.h"

#include <algorithm>

#include "ui/picture/core/area_resample.h"
#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/display_mode.h"
#include "ui/picture/core/image_limits.h"
#include "ui/picture/core/png_composite.h"

namespace kestrune {

namespace {

// The top-left width x height of `bgra` put on `background` a row at a time (the called-off
// flag looked at between rows).
bool compose(const Image& bgra, int32_t width, int32_t height, uint32_t background, Image& out) {
  if (allocate_image(out, PixelFormat::Bgra32, width, height) != DecodeError::None) return false;
  for (int32_t y = 0; y < height; ++y) {
    if (decode_called_off()) return false;
    composite_row_opaque(bgra.row(y), width, background, out.row(y));
  }
  return true;
}

}  // namespace

bool prepare_still(const DecodedPicture& decoded, const DrawTarget& target, ReadyStill& out) {
  out = ReadyStill();
  const Image& image = decoded.image;
  if (image.empty() || decoded.animated || target.box_width <= 0 || target.box_height <= 0) return false;
  const DestRect dest = destination_rect(target.mode, target.box_width, target.box_height, decoded.width, decoded.height);
  if (dest.width <= 0 || dest.height <= 0) return false;
  const bool alpha = image.format == PixelFormat::Bgra32;
  const bool larger = image.width > dest.width || image.height > dest.height;
  if (alpha && target.background == kNoBackground) return false;
  if (!alpha && !larger) return false;
  if (!larger) {
    // Drawn at its size, or enlarged: put on the background as it is. At its size only the
    // part inside the box is ever seen (natural size at the top left).
    // (Every mode draws from inside the box: x and y are never negative.)
    DestRect at = dest;
    if (image.width == dest.width && image.height == dest.height) {
      at.width = std::min(dest.width, target.box_width - dest.x);
      at.height = std::min(dest.height, target.box_height - dest.y);
      if (at.width <= 0 || at.height <= 0) return false;
    }
    const bool cut = at.width != dest.width || at.height != dest.height;
    if (!compose(image, cut ? at.width : image.width, cut ? at.height : image.height, target.background, out.image))
      return false;
    out.at = at;
    return true;
  }
  if (decode_called_off()) return false;
  // The paint shrinks in the same way (picture_drawing.h): no larger than drawn, each way.
  const int32_t width = std::min(image.width, dest.width), height = std::min(image.height, dest.height);
  const bool shrunk = alpha ? resample_area_on_background(image, target.background, width, height, out.image)
                            : resample_area(image, width, height, out.image);
  if (!shrunk) return false;
  out.at = dest;
  return true;
}

}  // namespace kestrune
