// Plain label (标签1): paints its own button-face background and its caption in its own
// colour and stored font, left-aligned, vertically centred, on one line.
#pragma once
#include "ui/control.h"
#include "ui/font_record.h"

namespace kestrune {

class Label : public Control {
 public:
  explicit Label(const ControlSpec& row);
  bool create(HWND parent, int child_id) override;

 protected:
  LRESULT handle_message(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void paint();
  FontRecord font_;
};

}  // namespace kestrune
