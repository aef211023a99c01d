// Ending the program as a person does (the close box, Alt+F4), and a drop while the welcome
// box is still open.
#include "scenarios.h"

#include "scaffold.h"

namespace e2e {

namespace {

void expect_exit_code_zero(Program& p, const std::string& how) {
  DWORD code = 0;
  try {
    code = p.wait_exit(5000);
  } catch (const Failure&) {
    check(false, how + " ends the program");
    return;
  }
  check(code == 0, how + " ends the program with exit code 0 (" + std::to_string(code) + ")");
}

}  // namespace

int scenario_closing(const std::string& exe, const std::string& data) {
  RunDir dir("closing");
  const std::string copy = start_copy(dir, exe);
  {
    Program p(copy);
    pass_welcome(p, false);
    // What a press on the close box sends.
    PostMessageA(p.main_window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    expect_exit_code_zero(p, "the close box");
  }
  {
    Program p(copy);
    pass_welcome(p, false);
    // Alt+F4 on the focused edit box: the key goes through the program's message loop, and
    // the system turns it into the close command of the top-level window.
    wait_until([&] { return p.focus() != nullptr; }, 2000);
    HWND focus = p.focus();
    check(focus != nullptr, "a control has the focus");
    const LPARAM alt_down = (1 << 29) | (MapVirtualKeyA(VK_F4, MAPVK_VK_TO_VSC) << 16) | 1;
    PostMessageA(focus ? focus : p.main_window(), WM_SYSKEYDOWN, VK_F4, alt_down);
    expect_exit_code_zero(p, "Alt+F4");
  }
  {
    // A picture dropped on the welcome box is not taken: the main window is not ready yet.
    const std::string path = copy_fixture(dir, data, Fixture{"halves.png", "halves.png", 0xFF0000, 0x0000FF, 0});
    Program p(copy);
    HWND welcome = p.wait_message_box();
    DragSource drag;
    drag.drop({path}, centre_on_screen(welcome));
    check(drag.wait_done(5000), "the drag over the welcome box ends");
    Sleep(300);
    check(p.message_box() == welcome, "the welcome box is the only box");
    close_box(welcome);
    if (!wait_until([&] { return p.main_window() && IsWindowVisible(p.main_window()); }, 5000))
      throw Failure("the main window was not shown after the welcome box");
    Sleep(500);
    check(p.message_box() == nullptr, "no import box follows the welcome box");
    const Image avatar = settled_capture(p.control(ids::kPicBox2));
    check(avatar_mismatches(avatar, 0xFF0000, 0x0000FF, 0) > 1000, "the avatar is still the stored one");
    close_with_escape(p, p.main_window(), "on the main window");
  }
  return 0;
}

}  // namespace e2e
