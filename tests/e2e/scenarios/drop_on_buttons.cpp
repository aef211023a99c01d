// A file dropped on a button leaves the button as it was.
#include "scenarios.h"

#include "scaffold.h"

namespace e2e {

int scenario_drop_on_buttons(const std::string& exe, const std::string& data) {
  RunDir dir("buttons");
  Program p(start_copy(dir, exe));
  const std::string path = copy_fixture(dir, data, Fixture{"halves.png", "halves.png", 0, 0, 0});
  pass_welcome(p, false);
  DragSource drag;
  HWND main = p.main_window();
  RECT frame{};
  GetWindowRect(main, &frame);
  const POINT caption{frame.left + 200, frame.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
  const struct { int id; const char* name; } buttons[] = {
      {ids::kButton1, "button 1"}, {ids::kButton2, "button 2"}, {ids::kButton3, "button 3"}, {ids::kButton4, "button 4"}};
  for (const auto& b : buttons) {
    const std::string label = std::string("drop on ") + b.name;
    const BoxInfo info = drop_and_answer(p, drag, {path}, centre_on_screen(p.control(b.id)));
    check_bytes(info.text, texts::kImportDone, label + ": box text");
    click_at(caption);
    Sleep(500);
    HWND box = p.message_box();
    check(box == nullptr, label + ": a press on the caption afterwards opens no box" +
                              (box ? " (opened: " + printable(read_box(box).text) + ")" : std::string()));
    if (box) close_box(box);
    const LRESULT state = SendMessageA(p.control(b.id), BM_GETSTATE, 0, 0);
    check(!(state & BST_PUSHED), label + ": the button is not left pushed");
  }

  // As a user does it, ten times over: the drag comes from another program (this driver),
  // the success box is closed by a click on its OK button, and then the caption is
  // clicked. Nothing may be left of the drop on 按钮4: no press, no capture, no box.
  HWND button4 = p.control(ids::kButton4);
  for (int round = 1; round <= 10; ++round) {
    const std::string label = "drop on button 4, round " + std::to_string(round);
    const HWND focus_before = p.focus();
    drag.drop({path}, centre_on_screen(button4));
    HWND box = p.wait_message_box();
    check_bytes(read_box(box).text, texts::kImportDone, label + ": box text");
    HWND ok = GetDlgItem(box, IDOK);
    if (!ok) throw Failure(label + ": the box has no OK button");
    click_at(centre_on_screen(ok));
    if (!wait_until([&] { return !IsWindow(box); }, 5000)) throw Failure(label + ": a click on OK did not close the box");
    if (!drag.wait_done(5000)) throw Failure(label + ": DoDragDrop did not return");
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(p.gui_thread(), &gui);
    check(gui.hwndCapture != button4, label + ": the button does not hold the mouse capture");
    check(p.focus() != button4, label + ": the button does not hold the focus");
    check(!(SendMessageA(button4, BM_GETSTATE, 0, 0) & BST_PUSHED), label + ": the button is not left pushed");
    click_at(caption);
    Sleep(500);
    HWND opened = p.message_box();
    check(opened == nullptr, label + ": a click on the caption afterwards opens no box" +
                                 (opened ? " (opened: " + printable(read_box(opened).text) + ")" : std::string()));
    if (opened) close_box(opened);
    const HWND focus_after = p.focus();
    check(focus_after == focus_before, label + ": back in the window, the focus is where it was before the drop "
                                               "(control " + std::to_string(GetDlgCtrlID(focus_before)) + " before, " +
                                               std::to_string(GetDlgCtrlID(focus_after)) + " after)");
  }
  close_with_escape(p, main, "on the main window");
  return 0;
}

}  // namespace e2e
