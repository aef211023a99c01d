// Overlay labels over the picture area, compared pixel for pixel with a reference drawn
// independently: the background picture's own pixels with the label's text drawn by plain
// GDI calls onto a copy of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "actions/handlers.h"
#include "support/app_window.h"
#include "support/pixels.h"
#include "ui/font_record.h"
#include "ui/layout_table.h"
#include "ui/overlay/trans_label.h"
#include "ui/picture/core/png_decoder.h"

using namespace kestrune;

namespace {

// The stored background picture, decoded and cut to the picture box.
Pixels background_pixels() {
  HMODULE m = GetModuleHandleA(nullptr);
  // Resource type 10 is RT_RCDATA, where the PNG bytes are stored.
  HRSRC r = FindResourceA(m, "BACKGROUND_PNG", MAKEINTRESOURCEA(10));
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(m, r)));
  Image image;
  EXPECT_EQ(decode_png(bytes, SizeofResource(m, r), image), DecodeError::None);
  Pixels p;
  // 952 x 472 is the picture box's size, so only the picture's top-left part is kept, as the box
  // shows it at natural size.
  p.width = 952;
  p.height = 472;
  for (int y = 0; y < 472; ++y)
    for (int x = 0; x < 952; ++x) {
      const uint8_t* px = image.row(y) + 4 * x;
      // Byte 2 goes to bits 16 to 23 and byte 0 to bits 0 to 7, giving the 0x00RRGGBB layout that
      // reference() later hands to SetDIBitsToDevice as a 32-bit BI_RGB DIB; alpha is dropped.
      p.rgb.push_back(uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0]);
    }
  return p;
}

// The picture area as the screen shows it (图片框1 has no frame).
Pixels picture_area(AppWindow& app) {
  // Pending messages are handled first, so the capture shows the latest text change painted.
  pump_messages(100);
  return capture_window(app.control(ids::kPicBox1));
}

void set_text(uint32_t label, const std::string& text) {
  set_control_property(ids::kMainWindow, label, 8, -1, text);
}

// `background` with `text` drawn in the label's rectangle as the label draws it.
Pixels reference(const Pixels& background, uint32_t label, const std::string& text, int32_t effect = 0,
                 bool default_font = false, uint32_t flags_override = 0) {
  // The label must have a spec row; its rectangle, font and colour drive all the drawing below.
  const ControlSpec& row = *find_control_spec(label);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, background.width, background.height);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = background.width;
  // A negative height makes the DIB top-down, so row 0 of background.rgb is the top row, as in
  // Pixels.
  info.bmiHeader.biHeight = -background.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, background.width, background.height, 0, 0, 0, background.height,
                    background.rgb.data(), &info, DIB_RGB_COLORS);
  LOGFONTA lf = {};
  const FontRecord record = make_font_record(row.font_height, row.font_weight);
  // The font record's bytes are copied as a LOGFONTA, so the record must hold at least
  // sizeof(LOGFONTA) bytes; charset and quality are then set on top of them.
  std::memcpy(&lf, record.data(), sizeof lf);
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = PROOF_QUALITY;
  // With default_font no font is created and the stock DEFAULT_GUI_FONT is selected instead, the
  // case of a font block of the wrong length.
  HFONT font = default_font ? nullptr : CreateFontIndirectA(&lf);
  HGDIOBJ old_font = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  // Clipping to the label's rectangle keeps DT_NOCLIP text from reaching the pixels outside it, so
  // long text is cut at the edge.
  HRGN clip = CreateRectRgn(row.left, row.top, row.left + row.width, row.top + row.height);
  SelectClipRgn(dc, clip);
  SetBkMode(dc, TRANSPARENT);
  RECT r = {row.left, row.top, row.left + row.width, row.top + row.height};
  // A flags_override of 0 means the default single-line, vertically centred flags, so 0 itself can
  // never be passed as flags.
  const UINT flags = flags_override ? flags_override : (DT_NOCLIP | DT_SINGLELINE | DT_VCENTER);
  // Effect 3 first draws the text in black, offset by 2 pixels right and down, then the coloured
  // text on top of that shadow.
  if (effect == 3) {
    RECT shadow = r;
    OffsetRect(&shadow, 2, 2);
    SetTextColor(dc, 0);
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &shadow, flags);
  }
  SetTextColor(dc, row.text_colour);
  DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r, flags);
  SelectObject(dc, old_font);
  if (font) DeleteObject(font);
  // Restoring the original bitmap leaves `bitmap` selected into no DC when pixels_of_bitmap reads
  // it back.
  SelectObject(dc, old_bitmap);
  Pixels p = pixels_of_bitmap(dc, bitmap, background.width, background.height);
  DeleteObject(clip);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return p;
}

Pixels label_rect(const Pixels& area, uint32_t label) {
  const ControlSpec& s = *find_control_spec(label);
  // Comparisons are limited to a single label's rectangle, so pixels of the other labels and of
  // the avatar have no effect on them.
  return area.crop(s.left, s.top, s.width, s.height);
}

const uint32_t kPictureLabels[] = {ids::kTransLabel1, ids::kTransLabel2, ids::kTransLabel3, ids::kTransLabel4};

class OverlayTest : public ::testing::Test {
 protected:
  // app_ is already built by the fixture's constructor, so every test starts with the four picture
  // labels emptied in the open window.
  void SetUp() override {
    background_ = background_pixels();
    for (uint32_t label : kPictureLabels) set_text(label, "");
  }
  AppWindow app_;
  Pixels background_;
};

}  // namespace

TEST_F(OverlayTest, EmptyTextsShowTheBackgroundPictureExactly) {
  // Natural size from the top-left: the box shows the picture's top-left 952 x 472 pixels,
  // except where the avatar box lies.
  const Pixels area = picture_area(app_);
  // The captured area must have the picture box's size, or the index arithmetic below would go out
  // of range.
  ASSERT_EQ(area.width, 952);
  ASSERT_EQ(area.height, 472);
  Pixels expected = background_;
  const ControlSpec& avatar = *find_control_spec(ids::kPicBox2);
  // The avatar box's own pixels are copied from the screen into the expected image, so only the
  // area around it is compared.
  for (int y = 0; y < avatar.height; ++y)
    for (int x = 0; x < avatar.width; ++x)
      expected.rgb[(avatar.top + y) * 952 + avatar.left + x] = area.at(avatar.left + x, avatar.top + y);
  EXPECT_EQ(count_differences(area, expected), 0);
}

TEST_F(OverlayTest, TextsMatchPlainGdiDrawingAndLeaveNoTraceWhenChanged) {
  const struct { uint32_t label; const char* first; const char* second; } cases[] = {
      {ids::kTransLabel1, "8888888", "12"},
      {ids::kTransLabel2, "456123", "7"},
      {ids::kTransLabel3, "\xD0\xA1\xC3\xF7\xCD\xAC\xD1\xA7", "Hemlark "},  // 小明同学
      {ids::kTransLabel4, "1234567890", "-5"},
  };
  for (const auto& c : cases) {
    // A long text followed by a short one, for example "8888888" and then "12", checks that
    // nothing of the first text remains.
    set_text(c.label, c.first);
    set_text(c.label, c.second);
    const Pixels area = picture_area(app_);
    const Pixels want = reference(background_, c.label, c.second);
    EXPECT_EQ(count_differences(label_rect(area, c.label), label_rect(want, c.label)), 0) << c.second;
    // The text must differ visibly from the background, so an empty drawing cannot pass the
    // previous check.
    EXPECT_NE(count_differences(label_rect(area, c.label), label_rect(background_, c.label)), 0);
    // The same text again changes nothing on the screen.
    set_text(c.label, c.second);
    EXPECT_EQ(count_differences(picture_area(app_), area), 0) << c.second;
    set_text(c.label, "");
    // Emptying the text must restore the label's rectangle exactly to the background picture.
    EXPECT_EQ(count_differences(label_rect(picture_area(app_), c.label), label_rect(background_, c.label)), 0);
  }
}

TEST_F(OverlayTest, AmpersandMarksAMnemonicAndLongTextIsCutAtTheEdge) {
  const uint32_t label = ids::kTransLabel3;
  // Without DT_NOPREFIX, DrawTextA underlines the B in "A&B" and shows a single ampersand for
  // "A&&B"; the row of Ws is wider than the label.
  for (const char* text : {"A&B", "A&&B", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"}) {
    set_text(label, text);
    const Pixels area = picture_area(app_);
    EXPECT_EQ(count_differences(label_rect(area, label), label_rect(reference(background_, label, text), label)), 0)
        << text;
    // Nothing is drawn outside the label.
    const ControlSpec& s = *find_control_spec(label);
    // A 40-pixel strip right of the label must still show the background after the long text is
    // drawn.
    const Pixels right_of_label = area.crop(s.left + s.width, s.top, 40, s.height);
    EXPECT_EQ(count_differences(right_of_label, background_.crop(s.left + s.width, s.top, 40, s.height)), 0);
  }
}

TEST_F(OverlayTest, EffectAlignmentWrapAndFontBlockRules) {
  const uint32_t label = ids::kTransLabel3;
  auto* object = static_cast<TransLabel*>(app_.control_object(label));
  set_text(label, "Ab");
  set_control_property(ids::kMainWindow, label, 9, -1, int32_t{7});
  // A value of 7 reads back as 3, and the screen then matches the reference with the shadow
  // effect.
  EXPECT_EQ(as_int(get_control_property(ids::kMainWindow, label, 9)), 3);
  EXPECT_EQ(count_differences(label_rect(picture_area(app_), label),
                              label_rect(reference(background_, label, "Ab", 3), label)), 0);
  set_control_property(ids::kMainWindow, label, 9, -1, int32_t{0});
  set_control_property(ids::kMainWindow, label, 12, -1, int32_t{-1});
  // -1 reads back as 0, and 5 gives a vertical alignment of 2, both values kept in range.
  EXPECT_EQ(as_int(get_control_property(ids::kMainWindow, label, 12)), 0);
  set_control_property(ids::kMainWindow, label, 14, -1, int32_t{5});
  EXPECT_EQ(object->settings().valign, 2);
  set_control_property(ids::kMainWindow, label, 14, -1, int32_t{1});

  // Word wrap: lines break from the top of the label.
  const std::string words = "aa bb cc dd ee ff gg hh";
  set_control_property(ids::kMainWindow, label, 13, -1, int32_t{1});
  set_text(label, words);
  // Without DT_SINGLELINE, DT_VCENTER has no effect in DrawText, so the wrapped lines start at the
  // top of the label.
  EXPECT_EQ(count_differences(label_rect(picture_area(app_), label),
                              label_rect(reference(background_, label, words, 0, false,
                                                   DT_NOCLIP | DT_WORDBREAK | DT_VCENTER), label)), 0);
  set_control_property(ids::kMainWindow, label, 13, -1, int32_t{0});

  // A font block of any length but 60 draws with the default GUI font.
  for (size_t length : {59u, 61u}) {
    // Blocks of 59 and 61 zero bytes each fall back to the default GUI font.
    set_control_property(ids::kMainWindow, label, 10, -1, ByteSet(length, 0));
    set_text(label, "Font");
    EXPECT_EQ(count_differences(label_rect(picture_area(app_), label),
                                label_rect(reference(background_, label, "Font", 0, true), label)), 0)
        << length;
  }
}

TEST_F(OverlayTest, GenerateCopiesTheFourBoxesToTheirLabels) {
  const struct { uint32_t box, label; const char* text; } pairs[] = {
      {ids::kEditBox1, ids::kTransLabel4, "1234567890"},
      {ids::kEditBox3, ids::kTransLabel3, "\xD0\xA1\xC3\xF7"},
      {ids::kEditBox2, ids::kTransLabel1, "88888"},
      {ids::kEditBox4, ids::kTransLabel2, ""},
  };
  for (const auto& p : pairs) SetWindowTextA(app_.control(p.box), p.text);
  // Label 2 holds "old" before the click, so the empty fourth box must overwrite it with an empty
  // text.
  set_text(ids::kTransLabel2, "old");
  SendMessageA(app_.control(ids::kButton1), BM_CLICK, 0, 0);
  for (const auto& p : pairs) {
    EXPECT_EQ(as_text(get_control_property(ids::kMainWindow, p.label, 8)), p.text);
    EXPECT_EQ(as_text(get_control_property(ids::kMainWindow, p.box, 8)), p.text);  // boxes unchanged
  }
  // The fourth box's empty text reads back as absent rather than as an empty string.
  EXPECT_TRUE(is_absent(get_control_property(ids::kMainWindow, ids::kEditBox4, 8)));
  const Pixels once = picture_area(app_);
  Pixels want = background_;
  // Each label's text is drawn onto the result for the previous label, so want ends up holding all
  // four.
  for (const auto& p : pairs) want = reference(want, p.label, p.text);
  for (const auto& p : pairs)
    EXPECT_EQ(count_differences(label_rect(once, p.label), label_rect(want, p.label)), 0) << p.text;
  SendMessageA(app_.control(ids::kButton1), BM_CLICK, 0, 0);
  // A second click with the same box texts must leave the picture area unchanged.
  EXPECT_EQ(count_differences(picture_area(app_), once), 0);
}

TEST(OverlayCaptions, LowerStripCaptionsDrawOverTheButtonFace) {
  AppWindow app;
  pump_messages(100);
  const Pixels window = capture_window(app.hwnd());
  POINT origin = {0, 0};
  // The capture covers the whole window, so the client origin minus the window's top-left gives
  // the offset to the client area; a client origin at (108, 131) in a window at (100, 100) gives
  // (8, 31).
  ClientToScreen(app.hwnd(), &origin);
  RECT wr;
  GetWindowRect(app.hwnd(), &wr);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const uint32_t face_rgb = uint32_t(GetRValue(face)) << 16 | uint32_t(GetGValue(face)) << 8 | GetBValue(face);
  for (uint32_t label : {ids::kTransLabel5, ids::kTransLabel6, ids::kTransLabel7, ids::kTransLabel8}) {
    const ControlSpec& s = *find_control_spec(label);
    const Pixels rect = window.crop(origin.x - wr.left + s.left, origin.y - wr.top + s.top, s.width,
                                    std::min(s.height, 520 - s.top));
    int face_pixels = 0, text_pixels = 0;
    for (uint32_t v : rect.rgb) (v == face_rgb ? face_pixels : text_pixels)++;
    // Most pixels must stay the button face, and more than 20 must differ from it, so the caption
    // is drawn transparently over the face.
    EXPECT_GT(face_pixels, rect.width * rect.height / 2) << label;
    EXPECT_GT(text_pixels, 20) << label;
  }
}
