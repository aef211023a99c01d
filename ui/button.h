// Push button (按钮1 to 按钮4): the system button control; clicks reach the main window.
#pragma once
#include "ui/control.h"

namespace kestrune {

class Button : public Control {
 public:
  using Control::Control;
  bool create(HWND parent, int child_id) override;
};

}  // namespace kestrune
