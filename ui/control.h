// Base of every control kind of the main window: owns the control's window, answers the
// common properties 0 to 7 and routes window messages to the kind.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/layout_table.h"
#include "ui/property_value.h"

namespace kestrune {

class Control {
 public:
  explicit Control(const ControlSpec& row) : row_(row), visible_(row.visible) {}
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const ControlSpec& row() const { return row_; }
  uint32_t number() const { return row_.number; }
  HWND hwnd() const { return hwnd_; }

  // Creates the control's window hidden, as a child of `parent`; false on failure.
  virtual bool create(HWND parent, int child_id) = 0;
  // Shows the window when its visible flag says so, without activating it.
  virtual void show_initially();

  virtual PropertyValue get_property(int property) const;
  virtual void set_property(int property, PropertyValue value);

 protected:
  // Registers (once per process) a window class whose procedure forwards to handle_message.
  static bool register_class(const char* class_name, UINT class_style, HBRUSH background);
  // CreateWindowExA with this control as the creation parameter.
  bool create_window(DWORD ex_style, const char* class_name, const char* text, DWORD style,
                     HWND parent, int child_id);
  // Wraps an existing window (system controls) so its messages reach handle_message first.
  // A Unicode subclass sees typed characters whole (not as code page 936 byte pairs).
  void subclass(bool unicode = false);
  virtual LRESULT handle_message(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT default_handling(UINT msg, WPARAM wp, LPARAM lp);

  const ControlSpec& row_;
  HWND hwnd_ = nullptr;
  bool visible_;

 private:
  static LRESULT CALLBACK class_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK subclass_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  WNDPROC original_proc_ = nullptr;
  bool unicode_ = false;
};

}  // namespace kestrune
