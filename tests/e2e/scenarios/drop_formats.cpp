// Real drags of pictures as phones and browsers give them: a JPEG stored sideways with
// Exif orientation 6, a lossy WebP, a WebP with a transparent half, an animated WebP and an
// AVIF. Each must become the avatar the right way up, with the import's message.
#include "scenarios.h"

#include <set>

#include "scaffold.h"

namespace e2e {

namespace {

uint32_t rgb_of(COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); }

}  // namespace

int scenario_drop_formats(const std::string& exe, const std::string& data) {
  RunDir dir("formats");
  Program p(start_copy(dir, exe));
  pass_welcome(p, false);
  // The avatar box's background (the button face) shows through the transparent half.
  const uint32_t box_background = rgb_of(GetSysColor(COLOR_BTNFACE));
  const Fixture turned{"halves-turned.jpg", "turned.jpg", 0xFF8000, 0x8000FF, 12};
  const Fixture lossy{"halves.webp", "halves.webp", 0xFF0080, 0x00FF80, 12};
  const Fixture alpha{"halves-alpha.webp", "alpha.webp", 0x2040FF, box_background, 0};
  const Fixture anim{"halves-anim.webp", "anim.webp", 0xC0C000, 0x0040C0, 0};
  const uint32_t anim_second_top = 0xC000C0, anim_second_bottom = 0x00C040;
  const Fixture avif{"halves.avif", "halves.avif", 0x40C0FF, 0xA02000, 12};
  DragSource drag;
  HWND pic = p.control(ids::kPicBox1), avatar = p.control(ids::kPicBox2);
  for (const Fixture* f : {&turned, &lossy, &alpha, &anim, &avif}) {
    const std::string path = copy_fixture(dir, data, *f);
    const std::string label = "drop " + printable(f->name) + " on the picture area";
    const Image avatar_before = painted_capture(p, avatar);
    auto shows = [&](const Image& now) {
      return avatar_mismatches(now, f->top, f->bottom, f->tolerance) == 0 ||
             (f == &anim && avatar_mismatches(now, anim_second_top, anim_second_bottom, 0) == 0);
    };
    Image avatar_now;
    const BoxInfo info = drop_and_answer(p, drag, {path}, centre_on_screen(pic, 600, 300), [&] {
      wait_until(
          [&] {
            avatar_now = capture_window(avatar);
            return shows(avatar_now);
          },
          10000);
    });
    check_bytes(info.title, texts::kHintTitle, label + ": box title");
    check_bytes(info.text, texts::kImportDone, label + ": box text");
    check(info.icon == "information", label + ": information icon (" + info.icon + ")");
    check(shows(avatar_now), label + ": avatar shows the picture upright, top " + hex(avatar_now.at(27, 10)) +
                                 " bottom " + hex(avatar_now.at(27, 46)) + " (want " + hex(f->top) + " over " +
                                 hex(f->bottom) + ", " +
                                 std::to_string(avatar_mismatches(avatar_now, f->top, f->bottom, f->tolerance)) +
                                 " pixels off)");
    check(avatar_now != avatar_before, label + ": avatar changed");
    check(p.message_box() == nullptr, label + ": no other box followed");
    if (f == &anim) {
      // It plays: both frames are seen within a few frame durations (200 ms each).
      std::set<uint32_t> tops;
      wait_until(
          [&] {
            tops.insert(capture_window(avatar).at(27, 10));
            return tops.count(anim.top) && tops.count(anim_second_top);
          },
          10000);
      check(tops.count(anim.top) && tops.count(anim_second_top),
            "animated WebP shows both frames (" + std::to_string(tops.size()) + " colours seen)");
    }
  }
  close_with_escape(p, p.main_window(), "on the main window");
  return 0;
}

}  // namespace e2e
