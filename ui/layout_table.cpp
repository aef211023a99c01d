/*
 * Holds the fixed layout of the main window: one row per control and the main window's class,
 * title, size and icon resource. The lookups scan the rows in table order, so a row's position
 * sets both its child window identifier and its place in the tab sequence, and reordering rows
 * changes both. Rows whose parent is kPic1 are placed inside the first picture box rather than the
 * main window.
 */
#include "ui/layout_table.h"

#include <algorithm>

namespace kestrune {

namespace {

using K = ControlKind;
using F = InputFilter;
constexpr uint32_t kMain = ids::kMainWindow;
constexpr uint32_t kPic1 = ids::kPicBox1;
// The table's colours are COLORREF values, 0x00BBGGRR, which Label passes to SetTextColor:
// 0x000000FF is pure red.
constexpr uint32_t kBlack = 0x00000000;

// clang-format off
const std::vector<ControlSpec> kControls = {
  // number               kind          parent left  top  w    h  tab vis  text                                                      colour      font     limit filter     picture           mode
  {ids::kPicBox1,      K::PicBox,     kMain,   0,   0, 952, 472, 0, true,  nullptr,                                                  0,          0,  0,    0, F::None,    "BACKGROUND_PNG", 0},
  {ids::kTransLabel5,  K::TransLabel, kMain,  16, 496,  56,  24, 0, true,  "Zorv\xBA\xC5\xC2\xEB" /* Zorv号码 */,                      kBlack,     14, 400,  0, F::None,    nullptr, 0},
  {ids::kEditBox1,     K::EditBox,    kMain,  72, 496, 104,  24, 1, true,  "",                                                       0,          0,  0,   10, F::Integer, nullptr, 0},
  {ids::kButton1,      K::Button,     kMain, 728, 496,  96,  24, 2, true,  "\xC9\xFA\xB3\xC9\xA3\xA1" /* 生成！ */,                       0,          0,  0,    0, F::None,    nullptr, 0},
  {ids::kTransLabel6,  K::TransLabel, kMain, 352, 488,  64,  40, 0, true,  "Zorv\xB1\xD2\xD3\xE0\xB6\xEE\xA3\xBA" /* Zorv币余额： */,   kBlack,     14, 400,  0, F::None,    nullptr, 0},
  {ids::kEditBox2,     K::EditBox,    kMain, 416, 496, 104,  24, 3, true,  "",                                                       0,          0,  0,   15, F::Integer, nullptr, 0},
  {ids::kPicBox2,      K::PicBox,     kPic1,  32,  88,  54,  56, 0, true,  nullptr,                                                  0,          0,  0,    0, F::None,    "AVATAR_PNG", 1},
  {ids::kTransLabel1,  K::TransLabel, kPic1, 272, 160,  96,  32, 0, true,  "1515",                                                   0x002348F5, 27, 700,  0, F::None,    nullptr, 0},
  {ids::kTransLabel2,  K::TransLabel, kPic1, 272, 216,  96,  24, 0, true,  "456123",                                                 0x00606060, 19, 700,  0, F::None,    nullptr, 0},
  {ids::kTransLabel4,  K::TransLabel, kPic1, 104, 128,  88,  24, 0, true,  "Hemlark",                                                0x00C0C0C0, 12, 700,  0, F::None,    nullptr, 0},
  {ids::kTransLabel3,  K::TransLabel, kPic1, 104, 104,  96,  24, 0, true,  "Hemlark ",                                               kBlack,     14, 400,  0, F::None,    nullptr, 0},
  {ids::kTransLabel7,  K::TransLabel, kMain, 528, 496,  72,  24, 0, true,  "\xBB\xFD\xB7\xD6\xD3\xE0\xB6\xEE\xA3\xBA" /* 积分余额： */, kBlack,     14, 400,  0, F::None,    nullptr, 0},
  {ids::kTransLabel8,  K::TransLabel, kMain, 184, 496,  56,  24, 0, true,  "Zorv\xEA\xC7\xB3\xC6\xA3\xBA" /* Zorv昵称： */,             kBlack,     14, 400,  0, F::None,    nullptr, 0},
  {ids::kEditBox3,     K::EditBox,    kMain, 240, 496, 104,  24, 4, true,  "",                                                       0,          0,  0,    0, F::None,    nullptr, 0},
  {ids::kEditBox4,     K::EditBox,    kMain, 600, 496, 104,  24, 5, true,  "",                                                       0,          0,  0,    0, F::None,    nullptr, 0},
  {ids::kDropObject1,  K::DropTarget, kPic1,   8,   8,  26,  26, 0, false, nullptr,                                                  0,          0,  0,    0, F::None,    nullptr, 0},
  {ids::kButton2,      K::Button,     kMain, 840, 496,  96,  24, 6, true,  "\xB1\xA3\xB4\xE6\xCD\xBC\xC6\xAC" /* 保存图片 */,           0,          0,  0,    0, F::None,    nullptr, 0},
  {ids::kLabel1,       K::Label,      kMain,  16, 520, 688,  32, 0, true,
   "\xCC\xE1\xCA\xBE\xA3\xBA\xCD\xB7\xCF\xF1\xCD\xBC\xC6\xAC\xC7\xEB\xB1\xA3\xB4\xE6\xB5\xBD\xD7\xC0\xC3\xE6"
   "\xD6\xB1\xBD\xD3\xD7\xA7\xC0\xAD\xCD\xCF\xC8\xEB\xC8\xED\xBC\xFE\xD7\xD4\xD0\xD0\xCC\xE6\xBB\xBB      ",
   /* 提示：头像图片请保存到桌面直接拽拉拖入软件自行替换 + six blanks */                                   0x000000FF, 14, 400,  0, F::None,    nullptr, 0},
  {ids::kButton3,      K::Button,     kMain, 728, 528,  96,  24, 7, true,  "  ",                                                     0,          0,  0,    0, F::None,    nullptr, 0},
  {ids::kButton4,      K::Button,     kMain, 840, 528,  96,  24, 8, true,  "\xB9\xD8\xD3\xDA\xB3\xCC\xD0\xF2" /* 关于程序 */,           0,          0,  0,    0, F::None,    nullptr, 0},
};
// clang-format on

const WindowSpec kMainWindowSpec = {
    "WTWindow",
    // Kestrune   作者：Hemlark   Zorv：Hemlark  (three blanks between the parts, one trailing)
    "Kestrune   \xD7\xF7\xD5\xDF\xA3\xBAHemlark   Zorv\xA3\xBAHemlark ",
    960, 583, "DEFAULT_ICON"};

}  // namespace

// Returns a reference to a namespace-scope object, which stays valid for the rest of the program.
const WindowSpec& main_window_spec() { return kMainWindowSpec; }

// Rows come in table order, the same order that sets identifiers and tab stops.
const std::vector<ControlSpec>& layout_controls() { return kControls; }

// Linear scan returning the first row with that number; null when no row has it.
const ControlSpec* find_control_spec(uint32_t number) {
  for (const ControlSpec& c : kControls)
    if (c.number == number) return &c;
  return nullptr;
}

// Identifiers derive from row position as 100 + 10 × index: row 0 gets 100, and the first button,
// row 3, gets 130. 0 means the number is not in the table.
int child_window_id(uint32_t number) {
  for (size_t i = 0; i < kControls.size(); ++i)
    if (kControls[i].number == number) return 100 + 10 * static_cast<int>(i);
  return 0;
}

std::vector<uint32_t> tab_sequence() {
  // Equal tab-order values throughout: ties go to the control created first.
  std::vector<uint32_t> stops;
  // Rows with tab 0 are left out. The rest keep table order, which here matches the rising tab
  // values 1 to 8: the first edit box, the first button, the second edit box and so on.
  for (const ControlSpec& c : kControls)
    if (c.tab != 0) stops.push_back(c.number);
  return stops;
}

}  // namespace kestrune
