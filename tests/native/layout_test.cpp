// The main window's layout table: numbers, places, stacking, tab sequence and fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ui/font_record.h"
#include "ui/keyboard_rules.h"
#include "ui/layout_table.h"

namespace kestrune {
namespace {

// child_window_id maps a table number to the identifier a child window gets (100, 120 and 290
// here). Like find_control_spec, which answers null, it answers 0 for a number not in the table.
TEST(Layout, TwentyControlsInCreationOrderWithTheirIdentifiers) {
  const auto& controls = layout_controls();
  ASSERT_EQ(controls.size(), 20u);
  EXPECT_TRUE(std::is_sorted(controls.begin(), controls.end(),
                             [](const ControlSpec& a, const ControlSpec& b) { return a.number < b.number; }));
  EXPECT_EQ(controls.front().number, ids::kPicBox1);
  EXPECT_EQ(controls.back().number, ids::kButton4);
  EXPECT_EQ(child_window_id(ids::kPicBox1), 100);
  EXPECT_EQ(child_window_id(ids::kEditBox1), 120);
  EXPECT_EQ(child_window_id(ids::kButton4), 290);
  EXPECT_EQ(child_window_id(12345), 0);
  EXPECT_EQ(find_control_spec(12345), nullptr);
}

TEST(Layout, PlacesParentsAndKinds) {
  const struct {
    uint32_t number;
    ControlKind kind;
    uint32_t parent;
    int32_t left, top, width, height;
  } rows[] = {
      {ids::kButton4, ControlKind::Button, ids::kMainWindow, 840, 528, 96, 24},
      {ids::kButton3, ControlKind::Button, ids::kMainWindow, 728, 528, 96, 24},
      {ids::kLabel1, ControlKind::Label, ids::kMainWindow, 16, 520, 688, 32},
      {ids::kButton2, ControlKind::Button, ids::kMainWindow, 840, 496, 96, 24},
      {ids::kEditBox4, ControlKind::EditBox, ids::kMainWindow, 600, 496, 104, 24},
      {ids::kEditBox3, ControlKind::EditBox, ids::kMainWindow, 240, 496, 104, 24},
      {ids::kTransLabel8, ControlKind::TransLabel, ids::kMainWindow, 184, 496, 56, 24},
      {ids::kTransLabel7, ControlKind::TransLabel, ids::kMainWindow, 528, 496, 72, 24},
      {ids::kEditBox2, ControlKind::EditBox, ids::kMainWindow, 416, 496, 104, 24},
      {ids::kTransLabel6, ControlKind::TransLabel, ids::kMainWindow, 352, 488, 64, 40},
      {ids::kButton1, ControlKind::Button, ids::kMainWindow, 728, 496, 96, 24},
      {ids::kEditBox1, ControlKind::EditBox, ids::kMainWindow, 72, 496, 104, 24},
      {ids::kTransLabel5, ControlKind::TransLabel, ids::kMainWindow, 16, 496, 56, 24},
      {ids::kPicBox1, ControlKind::PicBox, ids::kMainWindow, 0, 0, 952, 472},
      {ids::kDropObject1, ControlKind::DropTarget, ids::kPicBox1, 8, 8, 26, 26},
      {ids::kTransLabel3, ControlKind::TransLabel, ids::kPicBox1, 104, 104, 96, 24},
      {ids::kTransLabel4, ControlKind::TransLabel, ids::kPicBox1, 104, 128, 88, 24},
      {ids::kTransLabel2, ControlKind::TransLabel, ids::kPicBox1, 272, 216, 96, 24},
      {ids::kTransLabel1, ControlKind::TransLabel, ids::kPicBox1, 272, 160, 96, 32},
      {ids::kPicBox2, ControlKind::PicBox, ids::kPicBox1, 32, 88, 54, 56},
  };
  // ASSERT rather than EXPECT: the checks below dereference the spec, so a missing number must end
  // the test here.
  for (const auto& r : rows) {
    const ControlSpec* c = find_control_spec(r.number);
    ASSERT_NE(c, nullptr) << r.number;
    EXPECT_EQ(c->kind, r.kind) << r.number;
    EXPECT_EQ(c->parent, r.parent) << r.number;
    EXPECT_EQ(c->left, r.left) << r.number;
    EXPECT_EQ(c->top, r.top) << r.number;
    EXPECT_EQ(c->width, r.width) << r.number;
    EXPECT_EQ(c->height, r.height) << r.number;
    EXPECT_EQ(c->visible, r.kind != ControlKind::DropTarget) << r.number;
  }
}

// Every pair of visible controls with the same parent is tested for rectangle intersection; the
// set of pairs found must be exactly the one expected.
TEST(Layout, OnlyOverlapOfSiblingsIsTheHintOverTheBalanceCaption) {
  const auto& controls = layout_controls();
  std::set<std::pair<uint32_t, uint32_t>> overlaps;
  for (const auto& a : controls)
    for (const auto& b : controls) {
      // Requiring the smaller number first skips a control paired with itself and the mirrored
      // pair, so each overlap is recorded once; the invisible drop target never takes part.
      if (a.number >= b.number || a.parent != b.parent || !a.visible || !b.visible) continue;
      // Edges are exclusive, so controls that only touch do not meet. kEditBox1 spans y 496..519
      // and kLabel1 starts at y 520: 520 < 496 + 24 is false, so the pair is not recorded, though
      // their x ranges overlap.
      const bool meet = a.left < b.left + b.width && b.left < a.left + a.width &&
                        a.top < b.top + b.height && b.top < a.top + a.height;
      if (meet) overlaps.insert({a.number, b.number});
    }
  const std::set<std::pair<uint32_t, uint32_t>> expected = {{ids::kTransLabel6, ids::kLabel1}};
  EXPECT_EQ(overlaps, expected);  // 标签1 lies above (larger number): it hides y 520..527
}

TEST(Layout, TabSequenceAndWrapAround) {
  const std::vector<uint32_t> expected = {ids::kEditBox1, ids::kButton1, ids::kEditBox2, ids::kEditBox3,
                                          ids::kEditBox4, ids::kButton2, ids::kButton3, ids::kButton4};
  EXPECT_EQ(tab_sequence(), expected);
  // Each control's tab field must be its 1-based place in the sequence: kEditBox1 has 1, kButton4
  // has 8.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(find_control_spec(expected[i])->tab, int(i + 1));

  // next_tab_stop works on indices into the tab sequence, with a mask of usable stops. It wraps at
  // both ends, starts from an end when the current index is -1, and answers -1 when no stop is
  // usable.
  const std::vector<bool> all(8, true);
  EXPECT_EQ(next_tab_stop(all, 7, false), 0);   // 按钮4 -> 编辑框1
  EXPECT_EQ(next_tab_stop(all, 0, true), 7);    // 编辑框1 -> 按钮4
  EXPECT_EQ(next_tab_stop(all, -1, false), 0);  // focus elsewhere: the first stop
  EXPECT_EQ(next_tab_stop(all, -1, true), 7);
  std::vector<bool> some = all;
  some[1] = some[2] = false;                    // hidden or disabled stops are skipped
  // Moving forward from 0 with 1 and 2 masked, the next usable index is 3; moving back from 3
  // passes over them to 0.
  EXPECT_EQ(next_tab_stop(some, 0, false), 3);
  EXPECT_EQ(next_tab_stop(some, 3, true), 0);
  EXPECT_EQ(next_tab_stop(std::vector<bool>(8, false), 0, false), -1);
}

// kEditBox1 and kEditBox2 carry limits of 10 and 15, and kEditBox3 and kEditBox4 carry 0. Only
// kEditBox1 and kEditBox3 have their filter checked.
TEST(Layout, EditBoxLimitsAndIntegerFilter) {
  EXPECT_EQ(find_control_spec(ids::kEditBox1)->edit_limit, 10);
  EXPECT_EQ(find_control_spec(ids::kEditBox2)->edit_limit, 15);
  EXPECT_EQ(find_control_spec(ids::kEditBox3)->edit_limit, 0);
  EXPECT_EQ(find_control_spec(ids::kEditBox4)->edit_limit, 0);
  EXPECT_EQ(find_control_spec(ids::kEditBox1)->filter, InputFilter::Integer);
  EXPECT_EQ(find_control_spec(ids::kEditBox3)->filter, InputFilter::None);
  // Accepted are digits, minus, backspace and the control codes for Ctrl+C, Ctrl+X and Ctrl+Z.
  for (unsigned c : {0x30u, 0x35u, 0x39u, 0x2Du, 0x08u, 0x16u /* Ctrl+V */, 0x03u, 0x18u, 0x1Au})
    EXPECT_TRUE(integer_filter_accepts(c)) << c;
  // Refused are letters, point, plus, space, DEL and any code above 0x7F.
  for (unsigned c : {0x61u /* a */, 0x5Au, 0x2Eu /* . */, 0x2Bu, 0x20u, 0x7Fu, 0xB0u, 0xD5u})
    EXPECT_FALSE(integer_filter_accepts(c)) << c;
}

TEST(Layout, StoredFontRecords) {
  const struct { uint32_t number; int32_t height, weight; } fonts[] = {
      {ids::kTransLabel1, -27, 700}, {ids::kTransLabel2, -19, 700}, {ids::kTransLabel3, -14, 400},
      {ids::kTransLabel4, -12, 700}, {ids::kTransLabel5, -14, 400}, {ids::kTransLabel6, -14, 400},
      {ids::kTransLabel7, -14, 400}, {ids::kTransLabel8, -14, 400}, {ids::kLabel1, -14, 400}};
  for (const auto& f : fonts) {
    const ControlSpec* c = find_control_spec(f.number);
    // The record is built from the spec's own height and weight, so the test checks both the
    // table's values and the record's encoding of them.
    const FontRecord r = make_font_record(c->font_height, c->font_weight);
    EXPECT_EQ(font_record_height(r), f.height);
    EXPECT_EQ(font_record_weight(r), f.weight);
    // Width, escapement and orientation are each four bytes at their offset. ORing the four bytes
    // makes any non-zero byte fail the check.
    for (size_t i : {font_record::kWidth, font_record::kEscapement, font_record::kOrientation})
      EXPECT_EQ(r[i] | r[i + 1] | r[i + 2] | r[i + 3], 0);
    EXPECT_EQ(r[font_record::kItalic] | r[font_record::kUnderline] | r[font_record::kStrikeOut], 0);
    EXPECT_EQ(r[font_record::kFaceName], 0);  // empty face name: the system picks the face
  }
  EXPECT_EQ(find_control_spec(ids::kLabel1)->text_colour, 0x000000FFu);
  EXPECT_EQ(find_control_spec(ids::kTransLabel1)->text_colour, 0x002348F5u);
}

TEST(Layout, WindowIsCentredOnTheFullScreen) {
  EXPECT_EQ(main_window_spec().width, 960);
  EXPECT_EQ(main_window_spec().height, 583);
  // The expected origins match (screen - window) / 2 truncated toward zero: (1280 - 960) / 2 =
  // 160, (600 - 583) / 2 = 8.5 gives 8, and (574 - 583) / 2 = -4.5 gives -4, not -5. A window
  // larger than the screen gets a negative origin.
  EXPECT_EQ(centred_origin(1280, 960), 160);
  EXPECT_EQ(centred_origin(800, 960), -80);
  EXPECT_EQ(centred_origin(600, 583), 8);
  EXPECT_EQ(centred_origin(575, 583), -4);
  EXPECT_EQ(centred_origin(574, 583), -4);  // truncation toward zero
}

}  // namespace
}  // namespace kestrune
