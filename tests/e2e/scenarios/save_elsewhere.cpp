// The program in a folder it may not write (the test makes it read-only): "保存图片" fails,
// says so and offers another place; Yes opens the system's save dialog, which writes a real
// PNG or the 24-bit BMP into a folder with a Korean name, opens next time where it saved
// last, asks before replacing a file, and writes nothing when cancelled.
#include "scenarios.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "save_dialog.h"
#include "scaffold.h"
#include "window_search.h"

namespace e2e {

namespace {

std::wstring text_of(HWND w) {
  wchar_t text[1024] = {};
  SendMessageW(w, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
  return text;
}

// Presses 保存图片 in the folder that takes nothing and answers the offer with `answer`.
void fail_and_answer(Program& p, const std::string& program_dir, int answer, const std::string& label) {
  PostMessageA(p.control(ids::kButton2), BM_CLICK, 0, 0);
  HWND box = p.wait_message_box();
  const BoxInfo info = read_box(box);
  check_bytes(info.title, texts::kHintTitle, label + ": failed save box title");
  check_bytes(info.text, texts::kSaveFailed + program_dir + texts::kSaveFileName + "\n" + texts::kOfferSaveElsewhere,
              label + ": failed save box names the file and offers another place");
  check(info.icon == "warning", label + ": warning icon (" + info.icon + ")");
  check(GetDlgItem(box, IDYES) && GetDlgItem(box, IDNO), label + ": the box asks yes or no");
  close_box(box, answer);
}

int files_in(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int files = 0;
  do files += !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  while (FindNextFileW(search, &found));
  FindClose(search);
  return files;
}

std::string with_backslashes(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

}  // namespace

int scenario_save_elsewhere(const std::string& exe, const std::string& writable) {
  // Paths as the system spells them, with backslashes (the dialog takes no other).
  const std::string program_dir = with_backslashes(exe.substr(0, exe.find_last_of("\\/")));
  const std::string elsewhere = with_backslashes(writable);
  Program p(exe);
  pass_welcome(p, false);
  const Image shown = settled_capture(p.control(ids::kPicBox1));

  // No leaves it at that: nothing is written anywhere.
  fail_and_answer(p, program_dir, IDNO, "No");
  check(!wait_until([&] { return p.message_box() != nullptr; }, 1000), "No: nothing opens after the box");

  // Yes: the dialog proposes the usual name; a folder with a Korean name takes a real PNG.
  const std::wstring folder = widen(elsewhere) + L"\\\uD55C\uAD6D\uC5B4 \uD3F4\uB354";  // 한국어 폴더
  if (!CreateDirectoryW(folder.c_str(), nullptr)) throw Failure("cannot make the Korean folder");
  fail_and_answer(p, program_dir, IDYES, "Yes");
  HWND dialog = wait_save_dialog(p, "Yes");
  check(text_of(name_field(dialog)) == widen(std::string(texts::kSaveFileName).substr(1)),
        "the dialog proposes " + printable(std::string(texts::kSaveFileName).substr(1)));
  check(!IsWindowEnabled(p.main_window()), "the dialog is modal to the main window");
  // The first time it opens in the user's Pictures folder, named in "Look in" as the shell names it.
  wchar_t pictures[MAX_PATH] = {};
  SHFILEINFOW info{};
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, pictures)) &&
      SHGetFileInfoW(pictures, 0, &info, sizeof info, SHGFI_DISPLAYNAME)) {
    wchar_t look_in[MAX_PATH] = {};
    wait_until([&] { return GetDlgItemTextW(dialog, 0x471, look_in, MAX_PATH) > 0; }, 10000);
    check(std::wstring(look_in) == info.szDisplayName, "the dialog starts in the Pictures folder");
  } else {
    check(false, "the driver finds the Pictures folder");
  }
  const std::wstring png_path = folder + L"\\" + widen(std::string(texts::kSaveFileName).substr(1));
  save_in_dialog(dialog, png_path, 1);
  expect_saved_to(p, dialog, png_path, "PNG");
  const std::string png = read_file(png_path);
  check(png.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0, "PNG: the file is a PNG (" + std::to_string(png.size()) + " bytes)");
  check_same_pixels(png_path, shown, "PNG");

  // The BMP type, a bare name: the dialog starts in the folder used last, the file is the BMP.
  fail_and_answer(p, program_dir, IDYES, "BMP");
  dialog = wait_save_dialog(p, "BMP");
  save_in_dialog(dialog, L"picture.bmp", 2);
  const std::wstring bmp_path = folder + L"\\picture.bmp";
  expect_saved_to(p, dialog, bmp_path, "BMP");
  const std::string bmp = read_file(bmp_path);
  check(bmp.size() == 54 + 3u * kPictureWidth * kPictureHeight && bmp.compare(0, 2, "BM") == 0 && bmp[28] == 24,
        "BMP: a 24-bit BMP of the picture area (" + std::to_string(bmp.size()) + " bytes)");
  check_same_pixels(bmp_path, shown, "BMP");

  // The same name again: the system asks before replacing; Yes replaces it.
  fail_and_answer(p, program_dir, IDYES, "replace");
  dialog = wait_save_dialog(p, "replace");
  save_in_dialog(dialog, L"picture.bmp", 2);
  HWND ask = nullptr;
  check(wait_until(
            [&] {
              ask = test_support::find_top_level(p.pid(), [&](HWND w, const std::string& cls) {
                return cls == "#32770" && w != dialog && IsWindowVisible(w) && GetDlgItem(w, IDYES);
              });
              return ask != nullptr;
            },
            10000),
        "replace: the system asks before replacing the file");
  if (!ask) throw Failure("no question before replacing");
  close_box(ask, IDYES);
  expect_saved_to(p, dialog, bmp_path, "replace");
  check(read_file(bmp_path) == bmp, "replace: the same picture, the same bytes");

  // Cancel writes nothing and says nothing.
  fail_and_answer(p, program_dir, IDYES, "cancel");
  dialog = wait_save_dialog(p, "cancel");
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  check(wait_until([&] { return !IsWindow(dialog); }, 5000), "cancel: the dialog closes");
  check(!wait_until([&] { return p.message_box() != nullptr; }, 1000), "cancel: no box follows");
  const int left = files_in(folder);
  check(left == 2, "only the two files saved are in the folder (" + std::to_string(left) + ")");
  check(list_dir(program_dir, "*.saving").empty(), "nothing left beside the program");

  close_with_escape(p, p.main_window(), "on the main window");
  return 0;
}

}  // namespace e2e
