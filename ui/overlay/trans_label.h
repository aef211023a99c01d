// The overlay label (透明标签1 to 透明标签8): a child window that draws nothing but its
// text, over whatever lies beneath it. Every setting change repaints what is beneath.
#pragma once
#include "ui/control.h"
#include "ui/overlay/label_settings.h"

namespace kestrune {

class TransLabel : public Control {
 public:
  explicit TransLabel(const ControlSpec& row);
  bool create(HWND parent, int child_id) override;
  PropertyValue get_property(int property) const override;
  void set_property(int property, PropertyValue value) override;

  const LabelSettings& settings() const { return settings_; }

 protected:
  LRESULT handle_message(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void paint();
  LabelSettings settings_;
};

}  // namespace kestrune
