/*
 * Turns stored label settings into drawing inputs: values are clamped on the way in,
 * label_draw_flags builds DrawTextA flags from alignment and wrapping, and label_effect_copy picks
 * the colour and offsets of the copy drawn under the text.
 */
#include "ui/overlay/label_settings.h"

#include <algorithm>

namespace kestrune {

namespace {
constexpr uint32_t kDtCenter = 0x1, kDtRight = 0x2, kDtVCenter = 0x4, kDtBottom = 0x8,
                   kDtWordBreak = 0x10, kDtSingleLine = 0x20, kDtNoClip = 0x100;
}

int32_t clamp_effect(int32_t value) { return std::clamp<int32_t>(value, 0, 3); }
int32_t clamp_alignment(int32_t value) { return std::clamp<int32_t>(value, 0, 2); }

uint32_t label_draw_flags(const LabelSettings& s) {
  uint32_t flags = kDtNoClip;
  if (s.align == 1) flags |= kDtCenter;
  if (s.align == 2) flags |= kDtRight;
  // Only word_wrap exactly 1 wraps; any other value, including 2 or a negative one, takes the
  // single-line path where valign applies.
  if (s.word_wrap == 1) {
    // Without DT_SINGLELINE the vertical centring does nothing: wrapped text starts at the top.
    flags |= kDtWordBreak | kDtVCenter;
  } else {
    flags |= kDtSingleLine;
    if (s.valign == 1) flags |= kDtVCenter;
    if (s.valign == 2) flags |= kDtBottom;
  }
  return flags;
}

EffectCopy label_effect_copy(int32_t effect) {
  switch (static_cast<LabelEffect>(effect)) {
    case LabelEffect::Engraved: return {true, 0x00FFFFFF, 1, 1, 0, 0};
    case LabelEffect::Embossed: return {true, 0x00FFFFFF, 0, 0, 1, 1};
    case LabelEffect::Shadow: return {true, 0x00000000, 2, 2, 0, 0};
    default: return {};
  }
}

}  // namespace kestrune
