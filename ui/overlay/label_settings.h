// Settings of an overlay label and the portable parts of its drawing: clamping rules,
// DrawText flags and the effect copy drawn under the text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/property_value.h"

namespace kestrune {

enum class LabelEffect : int32_t { Plain = 0, Engraved = 1, Embossed = 2, Shadow = 3 };

struct LabelSettings {
  std::string text = "\xCD\xB8\xC3\xF7\xB1\xEA\xC7\xA9";  // 透明标签
  int32_t effect = 0;
  ByteSet font;                  // a 60-byte LOGFONTA record, else the default GUI font
  uint32_t colour = 0;           // 0x00BBGGRR
  int32_t align = 0;             // 0 left, 1 centre, 2 right
  int32_t word_wrap = 0;
  int32_t valign = 1;            // 0 top, 1 centre, 2 bottom
};

// Out-of-range values are stored clamped: effect to 0..3, alignments to 0..2.
int32_t clamp_effect(int32_t value);
int32_t clamp_alignment(int32_t value);

// DrawTextA flags (numeric values of the DT_ constants). No DT_NOPREFIX on purpose: an
// ampersand marks a mnemonic, as it does in captions.
uint32_t label_draw_flags(const LabelSettings& s);

// The copy drawn before the text for an effect.
struct EffectCopy {
  bool present = false;
  uint32_t colour = 0;
  int32_t copy_dx = 0, copy_dy = 0;   // offset of the copy
  int32_t text_dx = 0, text_dy = 0;   // offset of the text itself afterwards
};
EffectCopy label_effect_copy(int32_t effect);

}  // namespace kestrune
