// The main window: built once from the layout table, with its twenty controls, keyboard
// handling (Esc closes, Tab order, Enter does nothing) and focus memory.
#pragma once
#include <windows.h>

#include <memory>
#include <vector>

#include "ui/control.h"
#include "ui/events.h"
#include "ui/win32_handles.h"

namespace kestrune {

class MainWindow {
 public:
  explicit MainWindow(MainWindowEvents events);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the window hidden with all controls, raises "created", then shows the window.
  // False when the window or a control cannot be created (nothing is shown then).
  bool build();

  HWND hwnd() const { return hwnd_; }
  Control* control(uint32_t number) const;
  // The control `number` as its own kind (PicBox, DropTarget, ...), or null when the layout
  // gives it another kind.
  template <typename Kind>
  Kind* control_as(uint32_t number) const {
    Control* c = control(number);
    return c && c->row().kind == Kind::kKind ? static_cast<Kind*>(c) : nullptr;
  }

  // Keyboard handling ahead of dispatch; true when the message was consumed.
  bool pre_translate(MSG& msg);

 private:
  static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle_message(UINT msg, WPARAM wp, LPARAM lp);
  bool create_window();
  bool create_controls();
  void stack_siblings();
  void move_focus(bool backward);
  bool focus_in_entry_box(HWND focus) const;
  void restore_focus();
  void on_command(int child_id, int code);

  MainWindowEvents events_;
  HWND hwnd_ = nullptr;
  // Destroyed after the window (members go after the destructor's body has destroyed it).
  UniqueIcon large_icon_;
  UniqueIcon small_icon_;
  HWND focus_before_deactivation_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;
};

// The one main window of the process, or null when none exists.
MainWindow* main_window();

}  // namespace kestrune
