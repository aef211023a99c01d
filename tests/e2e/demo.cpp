// The scripted session of scripts/run: the welcome box, four values, "生成！", a dropped
// picture and "保存图片", then a screenshot of the main window.
#include "scenarios.h"

#include <cstdio>

#include "scaffold.h"

namespace e2e {

int scenario_demo(const std::string& exe, const std::string& picture, const std::string& out_dir) {
  Program p(exe);
  pass_welcome(p, false);
  printf("welcome box closed\n");
  const std::pair<int, const char*> values[] = {{ids::kEdit1, "1234567890"},
                                                {ids::kEdit3, texts::kNickname},
                                                {ids::kEdit2, "88888"},
                                                {ids::kEdit4, "6666"}};
  for (const auto& [edit, value] : values) type_bytes(p.control(edit), value);
  SendMessageA(p.control(ids::kButton1), BM_CLICK, 0, 0);
  printf("typed the values and pressed the generate button\n");
  {
    DragSource drag;
    const BoxInfo info =
        drop_and_answer(p, drag, {picture}, centre_on_screen(p.control(ids::kPicBox1), 600, 300));
    check_bytes(info.text, texts::kImportDone, "dropped " + printable(picture));
  }
  settled_capture(p.control(ids::kPicBox1));  // as a person would, look before saving
  PostMessageA(p.control(ids::kButton2), BM_CLICK, 0, 0);
  HWND box = p.wait_message_box();
  check_bytes(read_box(box).title, texts::kSaveDoneTitle, "saved the picture");
  close_box(box);
  SetForegroundWindow(p.main_window());  // the drag window was active last: show an active caption
  settled_capture(p.main_window());     // the area under the closed box is painted again
  RECT r{};
  GetWindowRect(p.main_window(), &r);
  const std::string shot = out_dir + "\\screenshot.bmp";
  check(write_bmp(shot, capture_screen(r)), "wrote " + printable(shot));
  close_with_escape(p, p.main_window(), "on the main window");
  return 0;
}

}  // namespace e2e
