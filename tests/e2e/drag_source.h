// A real OLE drag of files: a small window of the driver starts DoDragDrop with a CF_HDROP
// data object when the (synthesised) left button goes down on it; the mouse is then moved
// onto the target and released with SendInput. The drag runs on a thread of its own, because
// DoDragDrop only returns after the target's drop handler, message box included, is done.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace e2e {

class DragSource {
 public:
  DragSource();
  ~DragSource();
  DragSource(const DragSource&) = delete;
  DragSource& operator=(const DragSource&) = delete;

  // Drags `paths` (ANSI) from the driver's window and releases them over the screen point
  // `target`. Returns once the button is up; the drop itself may still be in progress.
  void drop(const std::vector<std::string>& paths, POINT target);
  // The same with any data object (its reference is taken over).
  void drop_data(IDataObject* data, POINT target);
  // Waits for DoDragDrop to return; false on timeout.
  // The drag ends as soon as the target's Drop returns: the limit only catches a hang, so it
  // is generous enough for a loaded machine.
  bool wait_done(DWORD ms = 30000);

 private:
  static DWORD WINAPI thread_main(LPVOID self);
  static LRESULT CALLBACK window_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp);

  HANDLE thread_ = nullptr;
  HANDLE ready_ = nullptr;
  HWND window_ = nullptr;
  IDataObject* data_ = nullptr;  // what the next drag offers
  volatile LONG button_down_ = 0;
  volatile LONG drag_done_ = 1;
};

// A left click (button down and up) at the screen point `at`, through SendInput.
void click_at(POINT at);
void double_click_at(POINT at);
void right_click_at(POINT at);
// The left button and the pointer one step at a time, through SendInput: a drag by hand.
void left_button_down(POINT at);
void move_pointer(POINT to);
void left_button_up(POINT at);
// Presses `key` with the `modifiers` held (VK_CONTROL, VK_SHIFT), through SendInput: what
// the window in front gets, as from the keyboard.
void press_keys(std::initializer_list<WORD> modifiers, WORD key);
// The same with `key` held down: a key-down every 33 ms, as the keyboard repeats it, until
// `release()` is true or `max_ms` have passed; then both go up. Returns the key-downs sent.
int hold_keys(std::initializer_list<WORD> modifiers, WORD key, const std::function<bool()>& release, DWORD max_ms);

}  // namespace e2e
