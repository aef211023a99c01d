// The drag-drop component (拖放对象1): a hidden child window that owns a DropTargetObject,
// registers one window with the system and turns drops into events.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/control.h"
#include "ui/drop_target_object.h"

namespace kestrune {

class DropTarget : public Control {
 public:
  explicit DropTarget(const ControlSpec& row);
  ~DropTarget() override;
  bool create(HWND parent, int child_id) override;
  void show_initially() override {}  // never shown, whatever its visible flag says
  PropertyValue get_property(int property) const override;
  void set_property(int property, PropertyValue value) override;

  // False when a window was registered before (nothing is done) or the system refuses.
  bool register_drop_window(HWND window);

  DropTargetObject& object() { return object_; }
  std::function<void(const std::string&)> on_files_dropped;  // event 3

 protected:
  LRESULT handle_message(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void revoke();
  DropTargetObject object_;
  HWND registered_ = nullptr;
  HWND host_ = nullptr;
};

}  // namespace kestrune
