// Real drags of what is not one picture: the avatar stays.
#include "scenarios.h"

#include <cstddef>
#include <vector>

#include "jpeg_writer.h"
#include "scaffold.h"

namespace e2e {

int scenario_drop_rejects(const std::string& exe, const std::string& data) {
  RunDir dir("reject");
  Program p(start_copy(dir, exe));
  const Fixture png{"halves.png", "halves.png", 0, 0, 0};
  const Fixture bmp{"halves.bmp", "halves.bmp", 0, 0, 0};
  const Fixture text{"notes.txt", "notes.txt", 0, 0, 0};
  const std::string folder = dir.file("folder");
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string png_path = copy_fixture(dir, data, png), bmp_path = copy_fixture(dir, data, bmp);
  const std::string text_path = copy_fixture(dir, data, text);
  // A sequential JPEG of one scan per component, cut where its third scan begins: no scan
  // lacks bits, but the blue component is missing.
  const std::vector<uint8_t> scans =
      test_jpeg::encode(320, 240, 75, test_jpeg::Scans::OneScanPerComponent, [](unsigned y, uint8_t* row) {
        for (int x = 0; x < 320; ++x) row[x * 3] = uint8_t(x), row[x * 3 + 1] = uint8_t(y), row[x * 3 + 2] = 200;
      });
  const std::vector<size_t> starts = test_jpeg::scan_starts(scans);
  if (starts.size() != 3) throw Failure("the one-scan-per-component JPEG has " + std::to_string(starts.size()) + " scans");
  const std::string cut_path = dir.file("cut-scans.jpg");
  if (!write_file(cut_path, std::string(scans.begin(), scans.begin() + std::ptrdiff_t(starts[2]))))
    throw Failure("cannot write " + cut_path);
  pass_welcome(p, false);
  DragSource drag;
  HWND pic = p.control(ids::kPicBox1), avatar = p.control(ids::kPicBox2);
  const Image stored_avatar = painted_capture(p, avatar);
  const Image area = painted_capture(p, pic);

  struct Case {
    const char* what;
    std::vector<std::string> paths;
    const char* says;
  };
  const Case cases[] = {{"a text file", {text_path}, texts::kImportFailed},
                        {"two images at once", {png_path, bmp_path}, texts::kImportSeveralFiles},
                        {"a folder", {folder}, texts::kImportUnreadable},
                        {"a JPEG cut between its scans", {cut_path}, texts::kImportFailed}};
  for (const Case& c : cases) {
    const std::string label = std::string("drop ") + c.what;
    Image avatar_now;
    const BoxInfo info = drop_and_answer(p, drag, c.paths, centre_on_screen(pic, 600, 300), [&] {
      avatar_now = painted_capture(p, avatar);  // what a repaint shows now must not have changed
    });
    check_bytes(info.title, texts::kHintTitle, label + ": box title");
    check_bytes(info.text, c.says, label + ": box text");
    check(info.icon == "warning", label + ": warning icon (" + info.icon + ")");
    check(avatar_now == stored_avatar, label + ": avatar pixels unchanged");
  }
  // The boxes lay over the picture area: give it time to be painted again.
  check(wait_until([&] { return capture_window(pic) == area; }, 10000),
        "picture area unchanged after the refused drops" + windows_covering(p.main_window()));
  close_with_escape(p, p.main_window(), "on the main window");
  return 0;
}

// A file dropped on a button leaves the button as it was: after each drop and its box, a
// press on the caption opens nothing (a half-finished click on the button would fire now).

}  // namespace e2e
