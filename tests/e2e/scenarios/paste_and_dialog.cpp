// The ways in beside a drop, driven as a user does with the keyboard and the mouse, the
// clipboard filled by this driver's process as another program fills it: Ctrl+V and
// Shift+Insert of PNG, of a DIB and of a copied file with the focus in an entry box; text on
// the clipboard still pasted as text; the avatar's menu (its paste item disabled with no
// picture on the clipboard); and the open-file dialog from a double-click, driven to a file.
#include "scenarios.h"

#include <windows.h>
#include <shlobj.h>

#include <utility>
#include <vector>

#include "scaffold.h"
#include "window_search.h"

namespace e2e {

namespace {

// CF_HDROP naming one file by its UTF-16 path, as the shell's Copy puts it.
std::string file_list(const std::string& path) {
  DROPFILES header{};
  header.pFiles = sizeof header;
  header.fWide = TRUE;
  std::string block(reinterpret_cast<char*>(&header), sizeof header);
  for (char c : path) block += {c, '\0'};  // the driver's paths are ASCII
  block += std::string(4, '\0');
  return block;
}

}  // namespace

int scenario_paste_and_dialog(const std::string& exe, const std::string& data) {
  RunDir dir("paste");
  Program p(start_copy(dir, exe));
  const Fixture png{"halves.png", "halves.png", 0xFF0000, 0x0000FF, 0};
  const Fixture jpeg{"halves.jpg", "copied.jpg", 0xFFFF00, 0x000000, 12};
  // In a folder of its own, so that the dialog's next start there can be told apart.
  const Fixture bmp{"halves.bmp", "picked\\chosen.bmp", 0x00FF00, 0xFFFFFF, 0};
  CreateDirectoryA(dir.file("picked").c_str(), nullptr);
  const std::string png_bytes = read_file(copy_fixture(dir, data, png));
  const std::string jpeg_path = copy_fixture(dir, data, jpeg), bmp_path = copy_fixture(dir, data, bmp);
  pass_welcome(p, false);
  HWND avatar = p.control(ids::kPicBox2), edit = p.control(ids::kEdit1);
  const UINT png_format = RegisterClipboardFormatA("PNG");
  // A click in entry box 1 first each time: the program in front, the focus there.
  auto click_entry_box = [&] { focus_by_click(p, edit, "entry box 1"); };

  // Pastes with the focus in the entry box: each picture becomes the avatar, with the box.
  struct Case {
    const char* what;
    std::vector<std::pair<UINT, std::string>> clipboard;
    bool shift_insert;
    uint32_t top, bottom;
    int tolerance;
  };
  const Case cases[] = {
      {"PNG, Ctrl+V", {{png_format, png_bytes}}, false, 0xFF0000, 0x0000FF, 0},
      {"a DIB, Shift+Insert", {{CF_DIB, dib_halves(64, 64, 0x00FFFF, 0xFF00FF)}}, true, 0x00FFFF, 0xFF00FF, 0},
      {"a copied file, Ctrl+V", {{CF_HDROP, file_list(jpeg_path)}}, false, 0xFFFF00, 0x000000, 12},
  };
  for (const Case& c : cases) {
    const std::string label = std::string("paste ") + c.what;
    set_clipboard(c.clipboard);
    auto press = [&] {
      click_entry_box();
      if (c.shift_insert) press_keys({VK_SHIFT}, VK_INSERT);
      else press_keys({VK_CONTROL}, 'V');
    };
    press();
    if (!wait_until([&] { return p.message_box() != nullptr; }, 10000))
      throw Failure(label + ": no box after the keys (" + clipboard_state() + ")");
    HWND box = p.wait_message_box();
    Image now;
    wait_until(
        [&] {
          now = capture_window(avatar);
          return avatar_mismatches(now, c.top, c.bottom, c.tolerance) == 0;
        },
        10000);
    check_bytes(read_box(box).text, texts::kImportDone, label + ": box text");
    check(avatar_mismatches(now, c.top, c.bottom, c.tolerance) == 0,
          label + ": the avatar shows it, top " + hex(now.at(27, 10)) + " bottom " + hex(now.at(27, 46)));
    close_box(box);
    check(window_text(edit).empty(), label + ": the entry box got nothing");
  }

  // Text on the clipboard is pasted as text, and the avatar stays.
  const Image before = capture_window(avatar);
  set_clipboard({{CF_TEXT, std::string("12345") + '\0'}});
  click_entry_box();
  press_keys({VK_CONTROL}, 'V');
  const bool text_pasted = wait_until([&] { return window_text(edit) == "12345"; }, 10000);
  check(text_pasted, "paste text: the entry box has it (" + printable(window_text(edit)) + "; " + clipboard_state() + ")");
  check(p.message_box() == nullptr && painted_capture(p, avatar) == before, "paste text: no box, the avatar stays");

  // The avatar's menu (its items and their states are checked in-process: Wine keeps a
  // menu's items to the process that made it): a right-click opens it, Esc closes it, and
  // its second item pastes the picture on the clipboard.
  right_click_at(centre_on_screen(avatar));
  check(wait_until([&] { return popup_menu(p.pid()) != nullptr; }, 10000), "right-click: the avatar's menu opens");
  press_keys({}, VK_ESCAPE);
  check(wait_until([&] { return popup_menu(p.pid()) == nullptr; }, 10000), "Esc closes the avatar's menu");
  // The area the menu lay over is painted again a moment later (slowly in an emulated machine).
  const bool unchanged = wait_until([&] { return capture_window(avatar) == before; }, 10000);
  check(p.message_box() == nullptr && unchanged, "a closed menu changes nothing");
  set_clipboard({{png_format, png_bytes}});
  right_click_at(centre_on_screen(avatar));
  if (!wait_until([&] { return popup_menu(p.pid()) != nullptr; }, 10000)) throw Failure("the avatar's menu did not open");
  press_keys({}, VK_DOWN);
  press_keys({}, VK_DOWN);
  press_keys({}, VK_RETURN);
  HWND box = p.wait_message_box();
  check_bytes(read_box(box).text, texts::kImportDone, "menu paste: box text");
  close_box(box);
  Image now = capture_window(avatar);
  check(avatar_mismatches(now, png.top, png.bottom, 0) == 0, "menu paste: the avatar shows the PNG");

  // A double-click opens the file dialog; the file chosen there becomes the avatar.
  auto open_dialog = [&](const std::string& label) {
    double_click_at(centre_on_screen(avatar));
    HWND found = nullptr;
    const bool opened = wait_until(
        [&] {
          found = test_support::find_top_level(p.pid(), [](HWND w, const std::string& cls) {
            char title[128] = {};
            GetWindowTextA(w, title, sizeof title);
            return cls == "#32770" && IsWindowVisible(w) && std::string(title) == texts::kChooseAvatar;
          });
          return found != nullptr;
        },
        5000);
    check(opened, label + ": the open-file dialog opens, titled for the avatar");
    if (!opened) throw Failure("no file dialog");
    return found;
  };
  HWND dialog = open_dialog("double-click");
  for (int id : {0x47C, 0x480}) SetDlgItemTextA(dialog, id, bmp_path.c_str());  // the file-name field
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  if (!wait_until([&] { return !IsWindow(dialog); }, 5000)) throw Failure("the file dialog did not take the file");
  box = p.wait_message_box();
  wait_until(
      [&] {
        now = capture_window(avatar);
        return avatar_mismatches(now, bmp.top, bmp.bottom, 0) == 0;
      },
      10000);
  check_bytes(read_box(box).text, texts::kImportDone, "file dialog: box text");
  check(avatar_mismatches(now, bmp.top, bmp.bottom, 0) == 0,
        "file dialog: the avatar shows the file chosen, top " + hex(now.at(27, 10)) + " bottom " + hex(now.at(27, 46)));
  close_box(box);

  // The next time, the dialog starts in the folder of the file chosen last ("Look in").
  dialog = open_dialog("second double-click");
  char folder[MAX_PATH] = {};
  wait_until([&] { return GetDlgItemTextA(dialog, 0x471, folder, sizeof folder) > 0; }, 10000);
  check(std::string(folder) == "picked", "second double-click: the dialog starts in the folder last used (" +
                                             printable(folder) + ")");
  PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  check(wait_until([&] { return !IsWindow(dialog); }, 5000), "cancelling the dialog closes it");
  check(!wait_until([&] { return p.message_box() != nullptr; }, 1000), "a cancelled dialog imports nothing");
  close_with_escape(p, p.main_window(), "on the main window");
  return 0;
}

}  // namespace e2e
