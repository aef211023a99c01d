// "生成！": copies the four entry boxes into the four overlay labels on the picture, one
// after the other, each label redrawn before the next box is read.
#include "actions/handlers.h"
#include "ui/control_numbers.h"
#include "ui/control_properties.h"

namespace kestrune {

void generate_overlay_texts() {
  static constexpr struct {
    uint32_t box;
    uint32_t label;
  } kCopies[] = {
      {ids::kEditBox1, ids::kTransLabel4},  // account number
      {ids::kEditBox3, ids::kTransLabel3},  // nickname
      {ids::kEditBox2, ids::kTransLabel1},  // currency balance
      {ids::kEditBox4, ids::kTransLabel2},  // points balance
  };
  for (const auto& copy : kCopies) {
    PropertyValue text = get_control_property(ids::kMainWindow, copy.box, props::kText, -1);
    set_control_property(ids::kMainWindow, copy.label, props::kText, -1, std::move(text));
  }
}

}  // namespace kestrune
