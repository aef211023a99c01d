// Overlay label settings: clamping, DrawText flags and the effect copies.
#include <gtest/gtest.h>

#include "ui/overlay/label_settings.h"

namespace kestrune {
namespace {

TEST(LabelSettings, DefaultsAndClamping) {
  const LabelSettings s;
  EXPECT_EQ(s.text, "\xCD\xB8\xC3\xF7\xB1\xEA\xC7\xA9");  // 透明标签
  EXPECT_EQ(s.effect, 0);
  EXPECT_EQ(s.align, 0);
  EXPECT_EQ(s.valign, 1);
  EXPECT_EQ(s.word_wrap, 0);
  // Out-of-range values clamp to the nearest end: effects to 0..3, so 7 becomes 3 and -2 becomes
  // 0, and alignments to 0..2, so 9 becomes 2.
  EXPECT_EQ(clamp_effect(7), 3);
  EXPECT_EQ(clamp_effect(-2), 0);
  EXPECT_EQ(clamp_effect(2), 2);
  EXPECT_EQ(clamp_alignment(-1), 0);
  EXPECT_EQ(clamp_alignment(9), 2);
  EXPECT_EQ(clamp_alignment(1), 1);
}

TEST(LabelSettings, DrawFlags) {
  const struct { int32_t align, valign, wrap; uint32_t flags; } cases[] = {
      {0, 1, 0, 0x100 | 0x20 | 0x4},   // the stored labels: single line, centred vertically
      {0, 0, 0, 0x120},
      {1, 2, 0, 0x100 | 0x1 | 0x20 | 0x8},
      {2, 1, 0, 0x100 | 0x2 | 0x20 | 0x4},
      {0, 2, 1, 0x100 | 0x14},         // wrapped: word break + vcentre (no effect) from the top
      {1, 0, 1, 0x100 | 0x1 | 0x14},
  };
  // The expected words show what each setting adds: 0x100 in every case; without wrap 0x20, plus
  // 0x4 or 0x8 for vertical 1 or 2 and 0x1 or 0x2 for horizontal 1 or 2; with wrap 0x14 in place
  // of the vertical bits, whatever valign holds.
  for (const auto& c : cases) {
    LabelSettings s;
    s.align = c.align;
    s.valign = c.valign;
    s.word_wrap = c.wrap;
    EXPECT_EQ(label_draw_flags(s), c.flags) << c.align << c.valign << c.wrap;
    EXPECT_EQ(label_draw_flags(s) & 0x800, 0u);  // never DT_NOPREFIX: '&' marks a mnemonic
  }
}

TEST(LabelSettings, EffectCopies) {
  // Effect 0 draws no copy; engraved draws a white copy offset by (1,1) under unmoved text,
  // embossed leaves the copy in place and moves the text by (1,1), and shadow draws a black copy
  // offset by (2,2).
  EXPECT_FALSE(label_effect_copy(0).present);
  const EffectCopy engraved = label_effect_copy(1);
  EXPECT_TRUE(engraved.present);
  EXPECT_EQ(engraved.colour, 0x00FFFFFFu);
  EXPECT_EQ(engraved.copy_dx, 1);
  EXPECT_EQ(engraved.copy_dy, 1);
  EXPECT_EQ(engraved.text_dx, 0);
  const EffectCopy embossed = label_effect_copy(2);
  EXPECT_EQ(embossed.colour, 0x00FFFFFFu);
  EXPECT_EQ(embossed.copy_dx, 0);
  EXPECT_EQ(embossed.text_dx, 1);
  EXPECT_EQ(embossed.text_dy, 1);
  const EffectCopy shadow = label_effect_copy(3);
  EXPECT_EQ(shadow.colour, 0u);
  EXPECT_EQ(shadow.copy_dx, 2);
  EXPECT_EQ(shadow.copy_dy, 2);
}

}  // namespace
}  // namespace kestrune
