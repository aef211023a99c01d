// Many presses and saves in the real program.
#include "scenarios.h"

#include "scaffold.h"

namespace e2e {

// Many presses of "生成！" and saves in the real program, which then still closes with 0.
int scenario_soak(const std::string& exe) {
  RunDir dir("soak");
  Program p(start_copy(dir, exe));
  pass_welcome(p, false);
  for (int i = 0; i < 300; ++i) {
    SetWindowTextA(p.control(ids::kEdit1), std::to_string(1000000000 + i).c_str());
    SendMessageA(p.control(ids::kButton1), BM_CLICK, 0, 0);
  }
  for (int i = 0; i < 20; ++i) {
    PostMessageA(p.control(ids::kButton2), BM_CLICK, 0, 0);
    close_box(p.wait_message_box());
  }
  check_bytes(window_text(p.control(ids::kTransLabel4)), "1000000299", "the last value is on the picture");
  close_with_escape(p, p.main_window(), "after 300 presses and 20 saves");
  return 0;
}

}  // namespace e2e
