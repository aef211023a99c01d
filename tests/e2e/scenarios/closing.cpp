// Ending the program as a person does (the close box, Alt+F4), also while a big picture is
// being imported, and a drop while the welcome box is still open.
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

// A 24-bit BMP of 9000 x 9000 pixels (243 MB) whose pixels were never written: a sparse file
// that takes a while to read and decode, for an import that is still running when it counts.
std::string make_big_bmp(const RunDir& dir) {
  const std::string path = dir.file("big.bmp");
  const uint32_t side = 9000, row = side * 3, image = row * side;
  uint8_t header[54] = {'B', 'M'};
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(2, 54 + image);
  put32(10, 54);
  put32(14, 40);
  put32(18, side);
  put32(22, side);
  header[26] = 1;
  header[28] = 24;
  put32(34, image);
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) throw Failure("cannot make " + path);
  DWORD wrote = 0;
  LARGE_INTEGER end;
  end.QuadPart = 54 + int64_t{image};
  const bool ok = WriteFile(f, header, sizeof header, &wrote, nullptr) && wrote == sizeof header &&
                  SetFilePointerEx(f, end, nullptr, FILE_BEGIN) && SetEndOfFile(f);
  CloseHandle(f);
  if (!ok) throw Failure("cannot make " + path);
  return path;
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
    wait_until([&] { return p.focus() != nullptr; }, 10000);
    HWND focus = p.focus();
    check(focus != nullptr, "a control has the focus");
    const LPARAM alt_down = (1 << 29) | (MapVirtualKeyA(VK_F4, MAPVK_VK_TO_VSC) << 16) | 1;
    PostMessageA(focus ? focus : p.main_window(), WM_SYSKEYDOWN, VK_F4, alt_down);
    expect_exit_code_zero(p, "Alt+F4");
  }
  {
    // A big picture is read and decoded off the GUI thread: the window answers at once, shows
    // the busy cursor, and closing it calls the import off and ends the program.
    const std::string big = make_big_bmp(dir);
    Program p(copy);
    pass_welcome(p, false);
    HWND main = p.main_window();
    DragSource drag;
    drag.drop({big}, centre_on_screen(p.control(ids::kPicBox1), 600, 300));
    check(drag.wait_done(), "the drag of the big picture ends");
    const bool busy = wait_until([&] { return GetPropA(main, "Kestrune.Busy") != nullptr; }, 5000);
    check(busy, "the window shows the busy cursor while the import runs");
    DWORD_PTR answer = 0;
    check(SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 1000, &answer) != 0,
          "the window answers while the import runs");
    check(p.message_box() == nullptr, "no box while the import runs");
    PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    expect_exit_code_zero(p, "the close box during an import");
  }
  {
    // A picture dropped on the welcome box is not taken: the main window is not ready yet.
    const std::string path = copy_fixture(dir, data, Fixture{"halves.png", "halves.png", 0xFF0000, 0x0000FF, 0});
    Program p(copy);
    HWND welcome = p.wait_message_box();
    DragSource drag;
    drag.drop({path}, centre_on_screen(welcome));
    check(drag.wait_done(), "the drag over the welcome box ends");
    // Nothing to wait for: a second box would come within a second.
    check(!wait_until([&] { return p.message_box() != welcome; }, 1000), "the welcome box is the only box");
    close_box(welcome);
    if (!wait_until([&] { return p.main_window() && IsWindowVisible(p.main_window()); }, 5000))
      throw Failure("the main window was not shown after the welcome box");
    check(!wait_until([&] { return p.message_box() != nullptr; }, 1000), "no import box follows the welcome box");
    const Image avatar = settled_capture(p.control(ids::kPicBox2));
    check(avatar_mismatches(avatar, 0xFF0000, 0x0000FF, 0) > 1000, "the avatar is still the stored one");
    close_with_escape(p, p.main_window(), "on the main window");
  }
  return 0;
}

}  // namespace e2e
