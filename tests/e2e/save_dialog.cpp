/*
 * Finds the program's save dialog among its top-level windows, fills it in through window messages
 * as a user would, then checks the confirmation box and the pixels of the written file.
 * wait_save_dialog returns the handle that save_in_dialog and then expect_saved_to take.
 */
#include "save_dialog.h"

#include "scaffold.h"
#include "window_search.h"

namespace e2e {

HWND wait_save_dialog(const Program& p, const std::string& label) {
  HWND found = nullptr;
  const bool opened = wait_until(
      [&] {
        found = test_support::find_top_level(p.pid(), [](HWND w, const std::string& cls) {
          // A visible standard dialog counts only if it has one of the two controls name_field
          // looks for, so the program's message boxes of the same class are passed over.
          return cls == "#32770" && IsWindowVisible(w) && (GetDlgItem(w, 0x480) || GetDlgItem(w, 0x47C));
        });
        return found != nullptr;
      },
      10000);
  check(opened, label + ": the save dialog opens");
  if (!opened) throw Failure("no save dialog");
  return found;
}

HWND name_field(HWND dialog) {
  if (HWND combo = GetDlgItem(dialog, 0x47C)) return combo;
  return GetDlgItem(dialog, 0x480);
}

void save_in_dialog(HWND dialog, const std::wstring& name, int file_type) {
  if (file_type > 1) {
    HWND types = GetDlgItem(dialog, 0x470);
    if (!types) throw Failure("the save dialog has no file-type list");
    // The list is zero-based, so file type 2 selects index 1. Type 1 leaves the dialog's current
    // choice as it is.
    SendMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(file_type - 1), 0);
    // CB_SETCURSEL sends no selection notification, so it is sent by hand for the dialog to take
    // up the new type.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
  }
  HWND field = name_field(dialog);
  if (!field) throw Failure("the save dialog has no file-name field");
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
  // Posted rather than sent, so the driver does not block until the dialog has handled the press.
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

void expect_saved_to(Program& p, HWND dialog, const std::wstring& path, const std::string& label) {
  // If the dialog stays open, it has not taken the name. Any other visible dialog of the program
  // then lends its text to the failure.
  if (!wait_until([&] { return !IsWindow(dialog); }, 10000)) {
    HWND other = test_support::find_top_level(p.pid(), [&](HWND w, const std::string& cls) {
      return cls == "#32770" && w != dialog && IsWindowVisible(w);
    });
    throw Failure(label + ": the save dialog did not take the name" +
                  (other ? " (it says: " + printable(read_box(other).text) + ")" : std::string()));
  }
  HWND box = p.wait_message_box();
  check_bytes(read_box(box).title, texts::kSaveDoneTitle, label + ": save box title");
  check(box_text_wide(box) == widen(texts::kSavedTo) + path, label + ": the box names the file chosen");
  close_box(box);
}

void check_same_pixels(const std::wstring& path, const Image& shown, const std::string& label) {
  Image decoded;
  check(decode_with_system(path, decoded), label + ": the file decodes");
  check(decoded.width == kPictureWidth && decoded.height == kPictureHeight && decoded == shown,
        label + ": the file holds exactly the picture area's pixels (" + std::to_string(decoded.width) + "x" +
            std::to_string(decoded.height) + ")");
}

}  // namespace e2e
