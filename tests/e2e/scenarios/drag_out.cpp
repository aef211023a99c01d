// The picture dragged out of the picture area by hand (the button pressed, the pointer moved
// step by step), with this driver's own window as the drop target on the other side: the
// formats offered and their bytes, a drop back onto the program's window that changes
// nothing, Esc that cancels, a press on the text over the picture that drags it too, and a
// press on the avatar that drags nothing.
#include "scenarios.h"

#include <windows.h>

#include <cstdlib>

#include "drop_recorder.h"
#include "scaffold.h"

namespace e2e {

namespace {

// Within a pixel: the absolute coordinates of SendInput come back rounded either way.
bool pointer_at(POINT at) {
  POINT now{};
  return GetCursorPos(&now) && std::abs(now.x - at.x) <= 1 && std::abs(now.y - at.y) <= 1;
}

// Moves the pointer to `to` in steps, each taken before the next.
void move_in_steps(POINT from, POINT to) {
  const int steps = 12;
  for (int i = 1; i <= steps; ++i) {
    const POINT at{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
    move_pointer(at);
    wait_until([&] { return pointer_at(at); }, 1000);
  }
}

// The window that holds the program's pointer capture: the picture area while it is pressed,
// the system's drag loop during a drag, null when neither.
HWND program_capture(const Program& p) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const DWORD thread = p.gui_thread();
  return thread && GetGUIThreadInfo(thread, &info) ? info.hwndCapture : nullptr;
}

}  // namespace

int scenario_drag_out(const std::string& exe) {
  RunDir dir("drag-out");
  Program p(start_copy(dir, exe));
  pass_welcome(p, false);
  DropRecorder target;
  HWND pic = p.control(ids::kPicBox1), avatar = p.control(ids::kPicBox2);
  const Image shown = painted_capture(p, pic);
  const Image avatar_before = capture_window(avatar);
  const POINT start = centre_on_screen(pic, 700, 300);  // clear of the avatar and the labels
  const POINT over = target.centre();

  // Presses at `from`, moves over the driver's window and waits until the drag is seen there.
  auto drag_over_target = [&](POINT from, const std::string& label) {
    const LONG entered = target.entered();
    move_pointer(from);
    wait_until([&] { return pointer_at(from); }, 1000);
    left_button_down(from);
    if (!wait_until([&] { return program_capture(p) != nullptr; }, 10000))
      throw Failure(label + ": the press on the picture area did not reach the program");
    move_in_steps(from, over);
    int wiggle = 0;
    const bool seen = wait_until(
        [&] {
          move_pointer(POINT{over.x + (wiggle++ % 2), over.y});
          return target.entered() > entered;
        },
        10000);
    if (!seen) {
      left_button_up(over);
      throw Failure(label + ": the drag never reached the driver's window");
    }
  };
  auto drag_ended = [&] { return wait_until([&] { return program_capture(p) == nullptr; }, 10000); };

  // Into the driver's window: the formats and their bytes.
  drag_over_target(start, "drag into the driver");
  check(target.allowed_effects() == DROPEFFECT_COPY, "the drag offers a copy only (allowed effects " +
                                                         std::to_string(target.allowed_effects()) + ")");
  left_button_up(over);
  check(wait_until([&] { return target.dropped() == 1; }, 10000), "released over the driver's window: the drop arrives");
  const std::string target_first_dib = target.last_drop().dib;
  check_received(target.last_drop(), shown, dir, "dragged into the driver");
  check(drag_ended(), "the program's drag ends with the drop");
  check(!wait_until([&] { return p.message_box() != nullptr; }, 1000), "the program says nothing after the drop");

  // Back onto the program's own window: refused, nothing changes.
  drag_over_target(start, "drag back");
  const LONG left = target.left();
  const POINT back = centre_on_screen(pic, 500, 420);
  move_in_steps(over, back);
  check(wait_until([&] { return target.left() > left; }, 10000), "drag back: it leaves the driver's window");
  for (const POINT at : {POINT{back.x + 1, back.y}, back}) {
    move_pointer(at);
    wait_until([&] { return pointer_at(at); }, 1000);
  }
  left_button_up(back);
  check(drag_ended(), "drag back: released over the program's window, the drag ends");
  check(!wait_until([&] { return p.message_box() != nullptr; }, 1500), "drag back: no box, nothing imported");
  check(painted_capture(p, avatar) == avatar_before, "drag back: the avatar stays as it was");
  check(settled_capture(pic) == shown, "drag back: the picture area is unchanged");
  check(target.dropped() == 1, "drag back: the driver's window got no drop");

  // Esc cancels: the drag leaves the driver's window at once, and releasing drops nothing.
  drag_over_target(start, "Esc");
  const LONG left_before_escape = target.left();
  press_keys({}, VK_ESCAPE);
  check(wait_until([&] { return target.left() > left_before_escape; }, 10000), "Esc: the drag leaves the driver's window");
  check(drag_ended(), "Esc: the program's drag ends");
  left_button_up(over);
  check(!wait_until([&] { return target.dropped() > 1; }, 1000), "Esc: releasing the button afterwards drops nothing");
  check(p.running() && p.message_box() == nullptr, "Esc cancels the drag only: the program runs on, says nothing");

  // A press on the text over the picture drags the picture too.
  drag_over_target(centre_on_screen(p.control(ids::kTransLabel1)), "drag from a label");
  left_button_up(over);
  check(wait_until([&] { return target.dropped() == 2; }, 10000), "a press on an overlay label drags the picture: the drop arrives");
  check(target.last_drop().dib == target_first_dib, "... with the same picture");
  check(drag_ended(), "... and the drag ends");

  // A press on the avatar drags nothing (the avatar keeps its own ways).
  const POINT on_avatar = centre_on_screen(avatar);
  move_pointer(on_avatar);
  wait_until([&] { return pointer_at(on_avatar); }, 1000);
  left_button_down(on_avatar);
  move_in_steps(on_avatar, over);
  const LONG entered = target.entered();
  check(!wait_until([&] { return target.entered() > entered; }, 1000), "a press on the avatar moved away drags nothing");
  left_button_up(over);
  check(drag_ended(), "the press on the avatar ends with the button");

  close_with_escape(p, p.main_window(), "on the main window");
  if (failures()) dir.keep();
  return 0;
}

}  // namespace e2e
