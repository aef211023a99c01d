// The drag-drop component (拖放对象1): a hidden child window that owns a DropTargetObject,
// registers one window with the system and turns drops into events.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "ui/control.h"
#include "ui/exchange/drop_target_object.h"

namespace kestrune {

class DropTarget : public Control {
 public:
  static constexpr ControlKind kKind = ControlKind::DropTarget;

  explicit DropTarget(const ControlSpec& row);
  ~DropTarget() override;
  bool create(HWND parent, int child_id) override;
  void show_initially() override {}  // never shown, whatever its visible flag says
  PropertyValue get_property(int property) const override;
  void set_property(int property, PropertyValue value) override;

  // False when a window was registered before (nothing is done) or the system refuses.
  bool register_drop_window(HWND window);

  DropTargetObject& object() { return object_; }
  // Event 3. It runs from this window's message queue once the drop is over, never inside
  // IDropTarget::Drop: the drag source is still waiting there and the mouse button is still
  // on its way up, so a message box opened then would leave the control under the pointer
  // with a half-finished click.
  std::function<void(DroppedItems)> on_files_dropped;

 protected:
  LRESULT handle_message(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void revoke();
  void deliver_pending();
  DropTargetObject object_;
  std::deque<DroppedItems> pending_;  // dropped file lists not yet delivered
  HWND registered_ = nullptr;
  HWND host_ = nullptr;
};

}  // namespace kestrune
