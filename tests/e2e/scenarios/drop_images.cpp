// Real drags of pictures onto the picture area, an edit box and a button.
#include "scenarios.h"

#include <algorithm>
#include <set>

#include "scaffold.h"

namespace e2e {

// Drops four fixtures in turn, each onto a different control, and checks the box that answers each
// drop, the avatar and the rest of the picture area. It ends by watching the GIF, the last one
// dropped, play. Failures are counted by `check`, so it returns 0 unless a `Failure` is thrown.
int scenario_drop_images(const std::string& exe, const std::string& data) {
  RunDir dir("drop");
  Program p(start_copy(dir, exe));
  const Fixture png{"halves.png", "halves.png", 0xFF0000, 0x0000FF, 0};
  const Fixture jpeg{"halves.jpg", std::string(texts::kAvatarName) + ".jpg", 0xFFFF00, 0x000000, 12};
  const Fixture bmp{"halves.bmp", "halves.bmp", 0x00FF00, 0xFFFFFF, 0};
  const Fixture gif{"halves.gif", "halves.gif", 0x00FFFF, 0xFF0000, 0};
  // The second GIF frame's colours. A capture may catch either frame, so the avatar checks accept
  // both.
  const uint32_t gif_second_top = 0xFF00FF, gif_second_bottom = 0x00FF00;
  pass_welcome(p, false);
  DragSource drag;
  HWND pic = p.control(ids::kPicBox1), avatar = p.control(ids::kPicBox2);
  // Taken once before any drop, so each case compares the avatar with the stored picture and not
  // with the previous case's.
  const Image stored_avatar = painted_capture(p, avatar);

  struct Case {
    const Fixture* fixture;
    int target;      // child id of the control the file is dropped on
    const char* on;  // for the log
  };
  const Case cases[] = {{&png, ids::kPicBox1, "the picture area"},
                        {&jpeg, ids::kEdit3, "edit box 3"},
                        {&bmp, ids::kButton4, "button 4"},
                        {&gif, ids::kPicBox1, "the picture area"}};
  for (const Case& c : cases) {
    const std::string path = copy_fixture(dir, data, *c.fixture);
    const std::string label = "drop " + printable(c.fixture->name) + " on " + c.on;
    const Image area_before = painted_capture(p, pic);
    HWND target = p.control(c.target);
    // The picture area is hit at an offset point, not at its centre; the other controls are hit at
    // their centre.
    const POINT where = c.target == ids::kPicBox1 ? centre_on_screen(target, 600, 300) : centre_on_screen(target);
    Image avatar_now;
    const BoxInfo info = drop_and_answer(p, drag, {path}, where, [&] {
      // The box's own message loop repaints the picture area.
      wait_until(
          [&] {
            avatar_now = capture_window(avatar);
            return avatar_mismatches(avatar_now, c.fixture->top, c.fixture->bottom, c.fixture->tolerance) == 0 ||
                   (c.fixture == &gif &&
                    avatar_mismatches(avatar_now, gif_second_top, gif_second_bottom, 0) == 0);
          },
          10000);
    });
    // The box lay over the picture area: compare once the area under it is painted again.
    Image area_now;
    wait_until(
        [&] {
          area_now = capture_window(pic);
          // The avatar's rectangle is left out because it is meant to change; every other pixel
          // must match the capture taken before the drop.
          return differences_outside(area_before, area_now, kAvatarRect) == 0;
        },
        10000);
    check_bytes(info.title, texts::kHintTitle, label + ": box title");
    check_bytes(info.text, texts::kImportDone, label + ": box text");
    check(info.icon == "information", label + ": information icon (" + info.icon + ")");
    // For a non-GIF the second term is 1 << 30, so the minimum is simply the first mismatch count;
    // for the GIF, a match with either frame gives 0.
    const int wrong = std::min(avatar_mismatches(avatar_now, c.fixture->top, c.fixture->bottom, c.fixture->tolerance),
                               c.fixture == &gif ? avatar_mismatches(avatar_now, gif_second_top, gif_second_bottom, 0)
                                                 : 1 << 30);
    check(wrong == 0, label + ": avatar shows the picture stretched, top " + hex(avatar_now.at(27, 10)) +
                          " bottom " + hex(avatar_now.at(27, 46)) + " (" + std::to_string(wrong) +
                          " pixels off)");
    check(avatar_now != stored_avatar, label + ": avatar is no longer the stored one");
    std::string at;
    // Counted again, this time with `&at`, only to get the text naming where the differences lie
    // for the message.
    const int changed = differences_outside(area_before, area_now, kAvatarRect, &at);
    check(changed == 0, label + ": rest of the picture area, overlay texts included, redrawn unchanged (" +
                            std::to_string(changed) + " pixels differ" + at +
                            windows_covering(p.main_window()) + ")");
    // `drop_and_answer` has closed the answer box, so any box open now is an extra one.
    check(p.message_box() == nullptr, label + ": no other box followed");
  }
  // The GIF plays: both frames are seen within a few frame delays.
  std::set<uint32_t> tops;
  // Samples the avatar's pixel (27, 10) until the top colours of both GIF frames have been seen,
  // for at most 10 seconds.
  wait_until(
      [&] {
        tops.insert(capture_window(avatar).at(27, 10));
        return tops.count(gif.top) && tops.count(gif_second_top);
      },
      10000);
  check(tops.count(gif.top) && tops.count(gif_second_top),
        "animated GIF shows both frames (" + std::to_string(tops.size()) + " colours seen)");
  close_with_escape(p, p.main_window(), "on the main window");
  return 0;
}

}  // namespace e2e
