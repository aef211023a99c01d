// The main window's fixed layout as data: one row per control, in creation order
// (ascending control number). The window is built from these rows by one loop.
#pragma once
#include <cstdint>
#include <vector>

#include "ui/control_numbers.h"

namespace kestrune {

enum class ControlKind { Button, EditBox, Label, TransLabel, PicBox, DropTarget };
enum class InputFilter { None, Integer };

inline constexpr uint32_t kButtonFaceColour = 0xFF000000;  // stands for COLOR_BTNFACE

struct ControlSpec {
  uint32_t number;
  ControlKind kind;
  uint32_t parent;           // ids::kMainWindow or ids::kPicBox1
  int32_t left, top, width, height;
  int tab;                   // position in the tab sequence, 0 = not a tab stop
  bool visible;
  const char* text;          // caption / initial text (code page 936), may be null
  uint32_t text_colour;      // labels: 0x00BBGGRR
  int32_t font_height;       // character height of the stored font; 0 = default GUI font
  int32_t font_weight;
  int32_t edit_limit;        // edit boxes: 0 = the system's largest limit
  InputFilter filter;
  const char* picture;       // picture boxes: name of the stored picture resource
  int32_t display_mode;      // picture boxes: 0 natural size, 1 stretched, 2 centred
};

struct WindowSpec {
  const char* class_name;
  const char* title;         // code page 936
  int32_t width, height;     // outer window rectangle
  const char* icon;          // icon group resource
};

const WindowSpec& main_window_spec();

// All twenty controls, ascending by control number (the creation order).
const std::vector<ControlSpec>& layout_controls();

// The row of a control, or null for a number that is not in the table.
const ControlSpec* find_control_spec(uint32_t number);

// Child-window identifier: 100 for the first control created, then steps of 10.
int child_window_id(uint32_t number);

// The tab stops in the order Tab moves through them.
std::vector<uint32_t> tab_sequence();

// Centred on a screen of the given full size; integer division truncating toward zero.
inline int32_t centred_origin(int32_t screen, int32_t window) { return (screen - window) / 2; }

}  // namespace kestrune
