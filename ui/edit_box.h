// Single-line edit box (编辑框1 to 编辑框4) with its length limit and input filter.
#pragma once
#include "ui/control.h"

namespace kestrune {

class EditBox : public Control {
 public:
  using Control::Control;
  bool create(HWND parent, int child_id) override;
  // 8: the current text, absent when the box is empty.
  PropertyValue get_property(int property) const override;

 protected:
  LRESULT handle_message(UINT msg, WPARAM wp, LPARAM lp) override;
};

}  // namespace kestrune
