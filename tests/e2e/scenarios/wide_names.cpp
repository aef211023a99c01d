// Names that code page 936 cannot spell (Korean, Vietnamese, emoji): the program started
// from such a folder shows pictures dropped from it by their UTF-16 paths, as the shell
// drops them, and saves its picture there, naming the real folder in its message.
#include "scenarios.h"

#include <windows.h>

#include "dropped_data.h"
#include "scaffold.h"

namespace e2e {

namespace {

// Opens the file by its UTF-16 path, reads at most two bytes and stores the file size. If the file
// cannot be opened, it returns an empty string and leaves *size untouched, so the caller's 0 stays
// and its check fails.
std::string file_start(const std::wstring& path, DWORD* size) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return {};
  char head[2] = {};
  DWORD got = 0;
  ReadFile(f, head, 2, &got, nullptr);
  *size = GetFileSize(f, nullptr);
  CloseHandle(f);
  return std::string(head, got);
}

}  // namespace

// The program is copied into a folder whose name code page 936 cannot spell and started by its
// UTF-16 path. Three pictures named the same way are dropped as UTF-16 file lists, and then a save
// is checked for where it lands and how the message names it.
int scenario_wide_names(const std::string& exe, const std::string& data) {
  RunDir dir("wide");
  // 사진 ảnh 🌹: none of it is in code page 936.
  const std::wstring folder = widen(dir.path()) + L"\\\uC0AC\uC9C4 \u1EA3nh \U0001F339";
  // Setup problems throw rather than count as a check, since nothing after them could run.
  if (!CreateDirectoryW(folder.c_str(), nullptr)) throw Failure("cannot create the folder of UTF-16 name");
  const std::wstring program = folder + L"\\Kestrune.exe";
  if (!CopyFileW(widen(exe).c_str(), program.c_str(), FALSE)) throw Failure("cannot copy the program there");
  Program p(program);
  pass_welcome(p, false);
  DragSource drag;
  HWND pic = p.control(ids::kPicBox1), avatar = p.control(ids::kPicBox2);

  struct Case {
    const char* source;
    const wchar_t* name;  // for the log: ASCII
    std::wstring file;
    uint32_t top, bottom;
    int tolerance;
  };
  // Each picture has a known top and bottom colour. The JPEG gets a tolerance of 12 because JPEG
  // is lossy, while PNG and BMP must match exactly.
  const Case cases[] = {{"halves.jpg", L"Korean .jpg", L"\uC0AC\uC9C4.jpg", 0xFFFF00, 0x000000, 12},
                        {"halves.png", L"Vietnamese .png", L"\u1EA3nh.png", 0xFF0000, 0x0000FF, 0},
                        {"halves.bmp", L"emoji .bmp", L"\U0001F339.bmp", 0x00FF00, 0xFFFFFF, 0}};
  for (const Case& c : cases) {
    // The wide name is narrowed one character per byte, which holds only because these names are
    // ASCII.
    const std::string label = "drop the " + std::string(c.name, c.name + wcslen(c.name)) + " named outside code page 936";
    const std::wstring path = folder + L"\\" + c.file;
    if (!CopyFileW(widen(data + "\\" + c.source).c_str(), path.c_str(), FALSE)) throw Failure("cannot copy " + std::string(c.source));
    Image avatar_now;
    // The drop lands at 600,300 of the picture box. The callback waits up to 10 s for the avatar
    // to match and keeps the last capture in avatar_now, so the check below and its logged pixels
    // at 27,10 and 27,46 use the same image.
    const BoxInfo info = drop_data_and_answer(p, drag, test_support::DroppedData::wide_files({path}),
                                              centre_on_screen(pic, 600, 300), [&] {
                                                wait_until(
                                                    [&] {
                                                      avatar_now = capture_window(avatar);
                                                      return avatar_mismatches(avatar_now, c.top, c.bottom,
                                                                               c.tolerance) == 0;
                                                    },
                                                    10000);
                                              });
    check_bytes(info.text, texts::kImportDone, label + ": box text");
    check(avatar_mismatches(avatar_now, c.top, c.bottom, c.tolerance) == 0,
          label + ": the avatar shows it, top " + hex(avatar_now.at(27, 10)) + " bottom " + hex(avatar_now.at(27, 46)));
  }

  // The save lands in the folder, and the message names it as it is.
  PostMessageA(p.control(ids::kButton2), BM_CLICK, 0, 0);
  HWND box = p.wait_message_box();
  const BoxInfo info = read_box(box);
  // The text is read in UTF-16 so characters outside code page 936 can be compared exactly. It
  // must be kSavedTo followed by the folder path and kSaveFileName.
  const std::wstring said = box_text_wide(box);
  close_box(box);
  const std::wstring saved = folder + widen(texts::kSaveFileName);
  check_bytes(info.title, texts::kSaveDoneTitle, "save from the folder: box title");
  check(said == widen(texts::kSavedTo) + saved, "save from the folder: the message names the real folder");
  DWORD size = 0;
  const std::string head = file_start(saved, &size);
  // The expected size is a 54-byte header plus 3 bytes for each pixel of the kPictureWidth by
  // kPictureHeight area.
  check(head == "BM" && size == 54 + 3u * kPictureWidth * kPictureHeight,
        "save from the folder: a 24-bit BMP of the picture area is there (" + std::to_string(size) + " bytes)");
  close_with_escape(p, p.main_window(), "on the main window");
  // Cleanup comes after the program has closed, since its running file cannot be deleted. The
  // folder goes last because RemoveDirectoryW only removes an empty directory.
  DeleteFileW(saved.c_str());
  for (const Case& c : cases) DeleteFileW((folder + L"\\" + c.file).c_str());
  DeleteFileW(program.c_str());
  RemoveDirectoryW(folder.c_str());
  return 0;
}

}  // namespace e2e
