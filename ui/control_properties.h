// Reaching the main window and its controls by (window number, control number): window
// handles and the control properties.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/property_value.h"

namespace kestrune {

class PicBox;
class DropTarget;

// The system window handle of a control; ids::kMainWindowSelf names the main window.
HWND window_handle(uint32_t window, uint32_t control);

// The picture box or drop target (window number, control number); null for any other
// control.
PicBox* picture_box(uint32_t window, uint32_t control);
DropTarget* drop_target(uint32_t window, uint32_t control);

// Reads a property. `index` names an element of a property that has several; no property
// of these control kinds has, so every caller passes -1 (the property as a whole) and the
// index is not looked at. Texts come back as new copies; an empty text comes back absent.
PropertyValue get_control_property(uint32_t window, uint32_t control, int property, int index = -1);

// Writes a property (`index` as for reading); never reports failure. The control keeps its
// own copy of the value.
void set_control_property(uint32_t window, uint32_t control, int property, int index,
                          PropertyValue value);

}  // namespace kestrune
