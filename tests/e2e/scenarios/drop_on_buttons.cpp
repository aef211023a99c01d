// A file dropped on a button leaves the button as it was, however the box that answers the
// drop is closed: by the keyboard (Enter, Space, Esc), by the OK button's own click message
// (as an accessibility tool presses it) or by a mouse click on OK. Afterwards a press on the
// window's caption must not click the button under the pointer.
#include "scenarios.h"

#include <cstdlib>

#include "scaffold.h"

namespace e2e {

namespace {

enum class Closing { Enter, Space, Escape, ClickMessage, MouseOnOk };

struct ClosingWay {
  Closing how;
  const char* name;
};

constexpr ClosingWay kClosingWays[] = {
    {Closing::Enter, "Enter"},
    {Closing::Space, "Space"},
    {Closing::Escape, "Esc"},
    {Closing::ClickMessage, "the OK button's click message"},
    {Closing::MouseOnOk, "a mouse click on OK"},
};

// Closes the answer box as `how` says; keys go to the box once it is in front with the
// focus on OK, as they would from the keyboard.
void close_answer_box(Program& p, HWND box, Closing how, const std::string& label) {
  HWND ok = GetDlgItem(box, IDOK);
  if (!ok) throw Failure(label + ": the box has no OK button");
  if (how == Closing::Enter || how == Closing::Space || how == Closing::Escape) {
    if (!wait_until([&] { return GetForegroundWindow() == box && p.focus() == ok; }, 5000))
      throw Failure(label + ": the box never came to the front with the focus on OK");
  }
  switch (how) {
    case Closing::Enter: press_keys({}, VK_RETURN); break;
    case Closing::Space: press_keys({}, VK_SPACE); break;
    case Closing::Escape: press_keys({}, VK_ESCAPE); break;
    case Closing::ClickMessage: PostMessageA(ok, BM_CLICK, 0, 0); break;
    case Closing::MouseOnOk: click_at(centre_on_screen(ok)); break;
  }
  if (!wait_until([&] { return !IsWindow(box); }, 5000)) throw Failure(label + ": the box did not close");
}

}  // namespace

int scenario_drop_on_buttons(const std::string& exe, const std::string& data, int rounds) {
  RunDir dir("buttons");
  Program p(start_copy(dir, exe));
  const std::string path = copy_fixture(dir, data, Fixture{"halves.png", "halves.png", 0, 0, 0});
  pass_welcome(p, false);
  DragSource drag;
  HWND main = p.main_window();
  RECT frame{};
  GetWindowRect(main, &frame);
  const POINT caption{frame.left + 200, frame.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
  HWND edit = p.control(ids::kEdit1), avatar = p.control(ids::kPicBox2);
  focus_by_click(p, edit, "entry box 1");

  // Presses the caption, then waits until that press has been handled: input is handled in
  // order, so once a right-click after it has opened the avatar's menu (or a box opened by
  // the press has taken it), the press is done with. A state, not a time.
  auto after_caption_press = [&](const std::string& label) {
    click_at(caption);
    right_click_at(centre_on_screen(avatar));
    HWND box = nullptr, menu = nullptr;
    const bool handled = wait_until(
        [&] {
          box = p.message_box();
          menu = popup_menu(p.pid());
          return box != nullptr || menu != nullptr;
        },
        10000);
    check(handled, label + ": the press on the caption and a right-click after it were handled");
    check(box == nullptr, label + ": a press on the caption afterwards opens no box" +
                              (box ? " (opened: " + printable(read_box(box).text) + ")" : std::string()));
    if (box) close_box(box);
    if (menu) {
      press_keys({}, VK_ESCAPE);
      if (!wait_until([&] { return popup_menu(p.pid()) == nullptr; }, 10000)) throw Failure(label + ": the menu stays open");
    }
  };

  const struct { int id; const char* name; } buttons[] = {
      {ids::kButton1, "button 1"}, {ids::kButton2, "button 2"}, {ids::kButton3, "button 3"}, {ids::kButton4, "button 4"}};
  for (const auto& b : buttons) {
    const std::string label = std::string("drop on ") + b.name;
    const BoxInfo info = drop_and_answer(p, drag, {path}, centre_on_screen(p.control(b.id)));
    check_bytes(info.text, texts::kImportDone, label + ": box text");
    after_caption_press(label);
    const LRESULT state = SendMessageA(p.control(b.id), BM_GETSTATE, 0, 0);
    check(!(state & BST_PUSHED), label + ": the button is not left pushed");
  }

  // As users do it, `rounds` times for each way of closing the box: the drag comes from
  // another program (this driver), the box is closed, and then the caption is pressed.
  // Nothing may be left of the drop on 按钮4: no press, no capture, no box.
  HWND button4 = p.control(ids::kButton4);
  int stray = 0;
  for (const ClosingWay& way : kClosingWays) {
    int stray_here = 0;
    for (int round = 1; round <= rounds; ++round) {
      const std::string label = std::string("drop on button 4, closed by ") + way.name + ", round " + std::to_string(round);
      drag.drop({path}, centre_on_screen(button4));
      HWND box = p.wait_message_box();
      check_bytes(read_box(box).text, texts::kImportDone, label + ": box text");
      close_answer_box(p, box, way.how, label);
      if (!drag.wait_done()) throw Failure(label + ": DoDragDrop did not return");
      GUITHREADINFO gui{};
      gui.cbSize = sizeof gui;
      GetGUIThreadInfo(p.gui_thread(), &gui);
      check(gui.hwndCapture != button4, label + ": the button does not hold the mouse capture");
      check(!(SendMessageA(button4, BM_GETSTATE, 0, 0) & BST_PUSHED), label + ": the button is not left pushed");
      const int failed_before = failures();
      after_caption_press(label);
      check(p.focus() == edit, label + ": back in the window, the focus is in entry box 1 as before the drop "
                                       "(control " + std::to_string(GetDlgCtrlID(p.focus())) + ")");
      if (failures() != failed_before) ++stray_here;
    }
    printf("     closed by %s: %d of %d rounds went wrong\n", way.name, stray_here, rounds);
    stray += stray_here;
  }
  check(stray == 0, "drops on button 4: " + std::to_string(stray) + " rounds went wrong in " +
                        std::to_string(rounds * static_cast<int>(std::size(kClosingWays))));
  close_with_escape(p, main, "on the main window");
  return 0;
}

}  // namespace e2e
