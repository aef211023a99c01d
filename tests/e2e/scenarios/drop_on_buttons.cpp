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
  close_with_escape(p, main, "on the main window");
  return 0;
}

}  // namespace e2e
