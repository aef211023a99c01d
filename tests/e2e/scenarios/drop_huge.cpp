// Real drags of pictures whose size is the danger: a 1.5 KB AVIF that declares 32 x 32 and
// codes a 16384 x 16384 frame (refused as too large before the frame is decoded, and the
// program never holds its gigabyte), a 12000 x 8400 JPEG (100 megapixels, shown: the
// avatar decodes it at 1/8), and a slow progressive one overlapped by a newer paste.
#include "scenarios.h"

#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <vector>

#include "jpeg_writer.h"
#include "scaffold.h"

namespace e2e {

namespace {

// Writes a width x height JPEG, a stripe of rows at a time: `top` over `bottom`.
void write_halves_jpeg(const std::string& path, int width, int height, uint32_t top, uint32_t bottom,
                       test_jpeg::Scans scans = test_jpeg::Scans::Baseline) {
  const std::vector<uint8_t> file =
      test_jpeg::encode(width, height, 75, scans, [&](unsigned y, uint8_t* row) {
        const uint32_t c = y < unsigned(height) / 2 ? top : bottom;
        for (int x = 0; x < width; ++x) {
          row[size_t(x) * 3] = uint8_t(c >> 16);
          row[size_t(x) * 3 + 1] = uint8_t(c >> 8);
          row[size_t(x) * 3 + 2] = uint8_t(c);
        }
      });
  if (!write_file(path, std::string(file.begin(), file.end()))) throw Failure("cannot write " + path);
}

size_t peak_private_bytes(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.PeakPagefileUsage : 0;
}

}  // namespace

int scenario_drop_huge(const std::string& exe, const std::string& data) {
  RunDir dir("huge");
  Program p(start_copy(dir, exe));
  pass_welcome(p, false);
  DragSource drag;
  HWND pic = p.control(ids::kPicBox1), avatar = p.control(ids::kPicBox2);

  const Fixture avif{"codes-16384x16384.avif", "coded-huge.avif", 0, 0, 0};
  const std::string avif_path = copy_fixture(dir, data, avif);
  const Image stored_avatar = painted_capture(p, avatar);
  const ULONGLONG dropped = GetTickCount64();
  ULONGLONG answered = 0;
  Image avatar_now;
  BoxInfo info = drop_and_answer(p, drag, {avif_path}, centre_on_screen(pic, 600, 300), [&] {
    answered = GetTickCount64();
    avatar_now = capture_window(avatar);
  });
  check_bytes(info.title, texts::kHintTitle, "huge coded AVIF: box title");
  check_bytes(info.text, texts::kImportPictureTooLarge, "huge coded AVIF: box text");
  check(info.icon == "warning", "huge coded AVIF: warning icon (" + info.icon + ")");
  check(avatar_now == stored_avatar, "huge coded AVIF: avatar pixels unchanged");
  const size_t peak = peak_private_bytes(p.process());
  std::printf("huge coded AVIF: refused %llu ms after the drop began (the drag included); program's peak private "
              "memory %zu MB\n",
              static_cast<unsigned long long>(answered - dropped), peak >> 20);
  // Decoding the frame would take more than a gigabyte; the stored pictures and the
  // window take a few tens of megabytes.
  if (peak) check(peak < (size_t{300} << 20), "huge coded AVIF: the program's peak private memory stays small");

  const std::string jpeg_path = dir.file("huge.jpg");
  const uint32_t top = 0xFF8000, bottom = 0x0080FF;
  write_halves_jpeg(jpeg_path, 12000, 8400, top, bottom);
  auto shows = [&](const Image& now) { return avatar_mismatches(now, top, bottom, 12) == 0; };
  info = drop_and_answer(p, drag, {jpeg_path}, centre_on_screen(pic, 600, 300), [&] {
    wait_until(
        [&] {
          avatar_now = capture_window(avatar);
          return shows(avatar_now);
        },
        10000);
  });
  check_bytes(info.text, texts::kImportDone, "12000 x 8400 JPEG: box text");
  check(shows(avatar_now), "12000 x 8400 JPEG: the avatar shows it, top " + hex(avatar_now.at(27, 10)) +
                               " bottom " + hex(avatar_now.at(27, 46)));

  // Two imports that overlap: a progressive 12000 x 8400 JPEG (its scans are read whole,
  // some hundred megabytes of coefficients, for a second or more) dropped, and while it is
  // decoded a small PNG pasted. The newest wins: one box, for the PNG, and the avatar shows
  // the PNG. The second import is a paste, as it lands at once: a second drag would take
  // long enough for the JPEG to finish first on a fast machine.
  const std::string slow_path = dir.file("slow.jpg");
  write_halves_jpeg(slow_path, 12000, 8400, top, bottom, test_jpeg::Scans::Progressive);
  const Fixture png{"halves.png", "halves.png", 0xFF0000, 0x0000FF, 0};
  const std::string png_bytes = read_file(copy_fixture(dir, data, png));
  set_clipboard({{RegisterClipboardFormatA("PNG"), png_bytes}});
  drag.drop({slow_path}, centre_on_screen(pic, 600, 300));
  if (!drag.wait_done()) throw Failure("DoDragDrop did not return after the JPEG's drop");
  focus_by_click(p, p.control(ids::kEdit1), "entry box 1 after the drop");
  HWND early = p.message_box();
  press_keys({VK_CONTROL}, 'V');
  check(early == nullptr, "overlapping imports: the progressive JPEG is still being decoded at the paste" +
                              (early ? " (a box is open: " + printable(read_box(early).text) + ")" : std::string()));
  if (early) close_box(early);
  HWND box = p.wait_message_box();
  info = read_box(box);
  wait_until(
      [&] {
        avatar_now = capture_window(avatar);
        return avatar_mismatches(avatar_now, png.top, png.bottom, 0) == 0;
      },
      10000);
  close_box(box);
  check_bytes(info.text, texts::kImportDone, "overlapping imports: the box is the PNG's");
  const bool no_second_box = !wait_until([&] { return p.message_box() != nullptr; }, 2000);
  check(no_second_box, "overlapping imports: the called-off JPEG opens no box of its own");
  if (!no_second_box) close_box(p.message_box());
  avatar_now = capture_window(avatar);
  check(avatar_mismatches(avatar_now, png.top, png.bottom, 0) == 0,
        "overlapping imports: the avatar shows the newer PNG, top " + hex(avatar_now.at(27, 10)) + " bottom " +
            hex(avatar_now.at(27, 46)));

  close_with_escape(p, p.main_window(), "on the main window");
  return 0;
}

}  // namespace e2e
