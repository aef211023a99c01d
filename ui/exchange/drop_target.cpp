/*
 * Wraps a DropTargetObject in a hidden child window. The object's deliver callback queues file
 * drops, and a message posted to the window hands them to on_files_dropped after Drop has
 * returned. Text, HTML and link events are ignored here. revoke runs on WM_DESTROY and again in
 * the destructor; the second call does nothing once registered_ is cleared. The accept switches
 * are read and written through the component's properties.
 */
#include "ui/exchange/drop_target.h"

#include "ui/control_numbers.h"

namespace kestrune {

namespace {
constexpr char kClassName[] = "Kestrune.DropTarget";
constexpr UINT kDeliverDrop = WM_APP + 1;
}  // namespace

DropTarget::DropTarget(const ControlSpec& row) : Control(row) {
  object_.deliver = [this](DropEvent event, DroppedItems items) {
    if (event != DropEvent::Files) return;
    pending_.push_back(std::move(items));
    // Posting lets Drop return first. With no window yet, or a failed post, the items are
    // delivered at once, inside Drop.
    if (!hwnd_ || !PostMessageA(hwnd_, kDeliverDrop, 0, 0)) deliver_pending();
  };
}

// Drains the whole queue, so one posted message may carry several drops and later messages find
// the queue empty.
void DropTarget::deliver_pending() {
  while (!pending_.empty()) {
    DroppedItems items = std::move(pending_.front());
    pending_.pop_front();
    if (on_files_dropped) on_files_dropped(std::move(items));
  }
}

DropTarget::~DropTarget() { revoke(); }

bool DropTarget::create(HWND parent, int child_id) {
  if (!register_class(kClassName, 0, nullptr)) return false;
  host_ = parent;
  return create_window(0, kClassName, "", 0, parent, child_id);
}

bool DropTarget::register_drop_window(HWND window) {
  if (registered_) return false;
  registered_ = window;  // remembered first: a second call always fails
  object_.target_window = window;
  return RegisterDragDrop(window, &object_) == S_OK;
}

void DropTarget::revoke() {
  // The registration is revoked on the window the component was created on.
  if (registered_ && host_) RevokeDragDrop(host_);
  registered_ = nullptr;
}

PropertyValue DropTarget::get_property(int property) const {
  // Properties kAcceptText to kAcceptFiles index accept[0] to accept[3] by their distance from
  // kAcceptText.
  if (property >= props::kAcceptText && property <= props::kAcceptFiles)
    return int32_t{object_.accept[property - props::kAcceptText] ? 1 : 0};
  return Control::get_property(property);
}

void DropTarget::set_property(int property, PropertyValue value) {
  if (property >= props::kAcceptText && property <= props::kAcceptFiles) {
    object_.accept[property - props::kAcceptText] = as_int(value) != 0;
    return;
  }
  if (property == props::kVisible) {  // the flag is kept, the window stays hidden
    visible_ = as_int(value) != 0;
    return;
  }
  Control::set_property(property, std::move(value));
}

LRESULT DropTarget::handle_message(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kDeliverDrop) {
    deliver_pending();
    return 0;
  }
  if (msg == WM_DESTROY) revoke();
  return default_handling(msg, wp, lp);
}

}  // namespace kestrune
