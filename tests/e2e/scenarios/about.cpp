// The about button.
#include "scenarios.h"

#include "scaffold.h"

namespace e2e {

int scenario_about(const std::string& exe) {
  RunDir dir("about");
  Program p(start_copy(dir, exe));
  pass_welcome(p, false);
  HWND main = p.main_window();
  // Posted, because a sent click would not return until the modal box had closed.
  PostMessageA(p.control(ids::kButton4), BM_CLICK, 0, 0);
  HWND box = p.wait_message_box();
  const BoxInfo info = read_box(box);
  check_bytes(info.title, texts::kInfoTitle, "about box title");
  check_bytes(info.text, texts::kAbout, "about box text");
  check(info.icon == "none", "about box has no icon (" + info.icon + ")");
  // An ownerless box leaves the main window free to stay behind it.
  check(GetWindow(box, GW_OWNER) == nullptr, "about box has no owner");
  check(!IsWindowEnabled(main), "main window takes no input while the box is open");
  close_box(box);
  // Re-enabling follows the box's closing, so it is waited for rather than checked at once.
  check(wait_until([&] { return IsWindowEnabled(main) != 0; }, 10000), "main window enabled again");
  close_with_escape(p, main, "on the main window");
  return 0;
}

}  // namespace e2e
