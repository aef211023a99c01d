// "生成！" and "保存图片": the saved file, also from a Chinese-named folder and a drive root.
#include "scenarios.h"

#include <cstring>

#include "scaffold.h"

namespace e2e {

namespace {

// Checks `bytes` against a 24-bit uncompressed BMP: a 14-byte file header and a 40-byte info
// header (54 bytes), then the pixels. At 952 by 472, the size checked at the drive root, `pixels`
// is 3 × 952 × 472 = 1,348,032 and the file 1,348,086 bytes.
void check_saved_file(const std::string& bytes, const Image& shown, const std::string& label) {
  const uint32_t pixels = 3u * kPictureWidth * kPictureHeight;
  check(bytes.size() == 54 + pixels, label + ": size " + std::to_string(bytes.size()));
  check(bytes.compare(0, 2, "BM") == 0, label + ": starts with BM");
  struct Field {
    const char* name;
    size_t at;
    int size;
    uint32_t value;
  };
  // Each entry gives a field's byte offset, its width (2 or 4) and its required value;
  // resolutions, colour counts and reserved bytes must all be zero.
  const Field fields[] = {
      {"file size", 2, 4, 54 + pixels}, {"reserved", 6, 4, 0},        {"pixel offset", 10, 4, 54},
      {"header size", 14, 4, 40},       {"width", 18, 4, kPictureWidth}, {"height", 22, 4, kPictureHeight},
      {"planes", 26, 2, 1},             {"bits per pixel", 28, 2, 24}, {"compression", 30, 4, 0},
      {"image size", 34, 4, pixels},    {"x resolution", 38, 4, 0},   {"y resolution", 42, 4, 0},
      {"colours used", 46, 4, 0},       {"important colours", 50, 4, 0},
  };
  std::string wrong;
  for (const Field& f : fields) {
    // Fields are little-endian. Every mismatch is added to `wrong`, so one failed check names all
    // the bad fields at once.
    const uint32_t v = f.size == 4 ? le32(bytes, f.at) : le16(bytes, f.at);
    if (v != f.value) wrong += std::string(" ") + f.name + "=" + std::to_string(v);
  }
  check(wrong.empty(), label + ": header fields" + (wrong.empty() ? " as expected" : wrong));
  // The file's rows are the capture's rows: bottom-up, 3 bytes a pixel, no padding at 952.
  const bool same = bytes.size() == 54 + pixels && shown.bgr.size() == pixels &&
                    memcmp(bytes.data() + 54, shown.bgr.data(), pixels) == 0;
  check(same, label + ": pixels equal a capture of picture box 1 at the moment of saving");
}

}  // namespace

int scenario_save(const std::string& exe) {
  // The run directory has a Chinese name, so the saved path and the box text carry non-ASCII
  // bytes.
  RunDir dir(texts::kChineseDir);
  Program p(start_copy(dir, exe));
  pass_welcome(p, false);
  HWND pic = p.control(ids::kPicBox1);
  const Image before = painted_capture(p, pic);

  struct Entry {
    int edit, label;
    const char* value;
  };
  const Entry entries[] = {{ids::kEdit1, ids::kTransLabel4, "1234567890"},
                           {ids::kEdit3, ids::kTransLabel3, texts::kNickname},
                           {ids::kEdit2, ids::kTransLabel1, "88888"},
                           {ids::kEdit4, ids::kTransLabel2, "6666"}};
  // Typing fills all four entry boxes before generating, so every label changes at once.
  for (const Entry& e : entries) type_bytes(p.control(e.edit), e.value);
  // SendMessageA returns only after the click is handled. The capture below therefore sees the
  // labels already redrawn.
  SendMessageA(p.control(ids::kButton1), BM_CLICK, 0, 0);  // returns once the labels are redrawn
  const Image shown = capture_window(pic);
  for (const Entry& e : entries) {
    HWND label = p.control(e.label);
    check_bytes(window_text(label), e.value, "label " + std::to_string(e.label) + " after generating");
    const RECT r = rect_in_parent(label);
    check(crop(before, r) != crop(shown, r), "label " + std::to_string(e.label) + " repainted with new text");
  }
  // The four labels lie within x 104-368, y 104-240 of the picture area.
  const int changed = differences_outside(before, shown, RECT{104, 104, 368, 240});
  check(changed == 0, "picture area unchanged outside the labels' region (" + std::to_string(changed) +
                          " pixels differ" + windows_covering(p.main_window()) + ")");

  // `kSaveFileName` begins with a separator. It is appended to the directory as is in the box
  // text, but is dropped here before `dir.file` joins the name.
  const std::string saved_path = dir.file(std::string(texts::kSaveFileName).substr(1));
  // Posted, not sent: the save box is modal inside the click's handling, so SendMessageA would not
  // return until the box closed.
  PostMessageA(p.control(ids::kButton2), BM_CLICK, 0, 0);
  HWND box = p.wait_message_box();
  BoxInfo info = read_box(box);
  check_bytes(info.title, texts::kSaveDoneTitle, "save box title");
  check_bytes(info.text, texts::kSavedTo + dir.path() + texts::kSaveFileName, "save box text");
  check(info.icon == "none", "save box has no icon (" + info.icon + ")");
  const std::string first = read_file(saved_path);
  check_saved_file(first, shown, "first save");
  close_box(box);

  PostMessageA(p.control(ids::kButton2), BM_CLICK, 0, 0);
  box = p.wait_message_box();
  check_bytes(read_box(box).title, texts::kSaveDoneTitle, "second save box title");
  close_box(box);
  const std::string second = read_file(saved_path);
  // A second save to the same path must give identical bytes.
  check(second.size() == first.size() && second == first, "second save: same size and same bytes");

  // A file held open without sharing cannot be replaced: the failure is reported and the
  // earlier picture stays as it was.
  HANDLE held = CreateFileA(saved_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (held == INVALID_HANDLE_VALUE) throw Failure("cannot hold the saved file open");
  // Makes the new picture differ from the saved one, so any write to the held file would change
  // its bytes.
  type_bytes(p.control(ids::kEdit2), "1");  // change the picture, so a write would show
  SendMessageA(p.control(ids::kButton1), BM_CLICK, 0, 0);
  PostMessageA(p.control(ids::kButton2), BM_CLICK, 0, 0);
  box = p.wait_message_box();
  info = read_box(box);
  check_bytes(info.title, texts::kHintTitle, "failed save box title");
  check_bytes(info.text, texts::kSaveFailed + saved_path + "\n" + texts::kOfferSaveElsewhere,
              "failed save box text, with the offer of another place");
  check(info.icon == "warning", "failed save box shows the warning icon (" + info.icon + ")");
  // IDNO declines the offer of another place. The handle is closed only after this, so the file
  // can be read back.
  close_box(box, IDNO);
  CloseHandle(held);
  // The earlier file must be intact, and no temporary `*.saving` file from the failed write may
  // remain.
  check(read_file(saved_path) == first, "the earlier file is intact");
  const std::vector<std::string> left = list_dir(dir.path(), "*.saving");
  check(left.empty(), "no temporary file left (" + std::to_string(left.size()) + " *.saving)");

  close_with_escape(p, p.main_window(), "on the main window");
  // On any failure the run directory is kept, so the saved file can be looked at.
  if (failures()) dir.keep();
  return 0;
}


// The program in the root of a drive (the test maps a free drive letter to an empty folder):
// its run directory is "K:" and the file goes to K:\装逼图片.png, with one backslash.
int scenario_save_at_root(const std::string& exe, const std::string& drive) {
  // The program is copied to the mapped drive's root, so its run directory is the bare drive.
  const std::string copy = drive + "\\Kestrune.exe";
  if (!copy_file(exe, copy)) throw Failure("cannot copy the program to " + printable(copy));
  Program p(copy);
  pass_welcome(p, false);
  PostMessageA(p.control(ids::kButton2), BM_CLICK, 0, 0);
  HWND box = p.wait_message_box();
  check_bytes(read_box(box).text, texts::kSavedTo + drive + texts::kSaveFileName, "save box text at the root");
  close_box(box);
  // `drive + kSaveFileName` gives the path with a single backslash after the drive.
  const std::string saved = read_file(drive + texts::kSaveFileName);
  // 54 header bytes plus 3 bytes for each of 952 × 472 pixels.
  check(saved.size() == 54 + 3 * 952 * 472, "file written to the root of the drive (" +
                                                std::to_string(saved.size()) + " bytes)");
  close_with_escape(p, p.main_window(), "on the main window");
  // The files are deleted so the drive's folder is left empty again.
  DeleteFileA((drive + texts::kSaveFileName).c_str());
  DeleteFileA(copy.c_str());
  return 0;
}

}  // namespace e2e
