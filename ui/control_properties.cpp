/*
 * Resolves a (window number, control number) pair to a control of the main window and forwards
 * property reads and writes to that control. Every lookup yields nothing when no main window
 * exists or the window number is not ids::kMainWindow.
 */
#include "ui/control_properties.h"

#include "ui/control_numbers.h"
#include "ui/exchange/drop_target.h"
#include "ui/main_window.h"
#include "ui/picture/pic_box.h"

namespace kestrune {

namespace {
// Used by both property accessors; unlike window_handle, it gives ids::kMainWindowSelf no special
// meaning.
Control* find(uint32_t window, uint32_t control) {
  MainWindow* w = main_window();
  if (!w || window != ids::kMainWindow) return nullptr;
  return w->control(control);
}
}  // namespace

HWND window_handle(uint32_t window, uint32_t control) {
  MainWindow* w = main_window();
  if (!w || window != ids::kMainWindow) return nullptr;
  if (control == ids::kMainWindowSelf) return w->hwnd();
  Control* c = w->control(control);
  return c ? c->hwnd() : nullptr;
}

PicBox* picture_box(uint32_t window, uint32_t control) {
  MainWindow* w = main_window();
  return w && window == ids::kMainWindow ? w->control_as<PicBox>(control) : nullptr;
}

DropTarget* drop_target(uint32_t window, uint32_t control) {
  MainWindow* w = main_window();
  return w && window == ids::kMainWindow ? w->control_as<DropTarget>(control) : nullptr;
}

PropertyValue get_control_property(uint32_t window, uint32_t control, int property, int /*index*/) {
  Control* c = find(window, control);
  // An unknown control answers with an empty PropertyValue, the same as an absent value.
  return c ? c->get_property(property) : PropertyValue{};
}

void set_control_property(uint32_t window, uint32_t control, int property, int /*index*/,
                          PropertyValue value) {
  // A write to an unknown control is dropped without a report.
  if (Control* c = find(window, control)) c->set_property(property, std::move(value));
}

}  // namespace kestrune
