/*
 * Chooses the animation source for a picture kind: a new GIF or WebP source, and null for every
 * other kind.
 */
#include "ui/picture/core/animation_source.h"

#include "ui/picture/core/gif_animation.h"
#include "ui/picture/core/webp_animation.h"

namespace kestrune {

std::unique_ptr<AnimationSource> make_animation_source(PictureKind kind) {
  switch (kind) {
    case PictureKind::Gif: return std::make_unique<GifAnimation>();
    case PictureKind::Webp: return std::make_unique<WebpAnimation>();
    default: return nullptr;
  }
}

}  // namespace kestrune
