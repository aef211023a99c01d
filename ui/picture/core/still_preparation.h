// A still picture made ready, on the import's thread, for the box it will be drawn in: put on
// the box's background where it has alpha, shrunk by area to the size it is drawn at where
// it is larger, and cut to the box where it is drawn at its size past the box's edges. The
// GUI thread's paint then only copies it, however large the file was; it gives the pixels
// the paint would have made from the picture itself.
#pragma once
#include "ui/picture/core/display_mode.h"
#include "ui/picture/core/draw_target.h"
#include "ui/picture/core/picture_decoder.h"

namespace kestrune {

struct ReadyStill {
  Image image;
  DestRect at{0, 0, 0, 0};  // where the box draws it
};

// False (out empty) when there is nothing to make ready (an opaque picture drawn at its size
// or larger; a box or background not known), no memory for it, or the decode was called off.
bool prepare_still(const DecodedPicture& decoded, const DrawTarget& target, ReadyStill& out);

// Whether a still made ready for `made_for` serves a box that draws in `now`.
inline bool still_ready_for(const DrawTarget& made_for, const DrawTarget& now) {
  return made_for.mode == now.mode && made_for.box_width == now.box_width && made_for.box_height == now.box_height &&
         made_for.background == now.background;
}

}  // namespace kestrune
