// The picture copied out, read by this driver as a program that pastes reads it: the picture
// area's menu ("复制图片"; "另存为…" with the picture taken before the menu lay over it),
// Ctrl+C and Ctrl+Insert with the focus in an empty entry box, Ctrl+C in an entry box with
// text selected (the text, as always), and the clipboard after the program has ended.
#include "scenarios.h"

#include <windows.h>
#include <ole2.h>

#include "outgoing_check.h"
#include "save_dialog.h"
#include "scaffold.h"

namespace e2e {

namespace {

// Opens the picture area's menu with a right-click at `at` and chooses its item `item` (1:
// 复制图片, 2: 另存为…; 0: none, Esc) with the keys, as a user does.
void choose_from_menu(Program& p, POINT at, int item, const std::string& label) {
  right_click_at(at);
  if (!wait_until([&] { return popup_menu(p.pid()) != nullptr; }, 10000))
    throw Failure(label + ": a right-click on the picture area opened no menu");
  for (int i = 0; i < item; ++i) press_keys({}, VK_DOWN);
  press_keys({}, item ? VK_RETURN : VK_ESCAPE);
}

}  // namespace

int scenario_copy_out(const std::string& exe) {
  OleInitialize(nullptr);  // the driver reads the clipboard through OLE, as the shell does
  RunDir dir("copy-out");
  Program p(start_copy(dir, exe));
  pass_welcome(p, false);
  HWND pic = p.control(ids::kPicBox1), edit2 = p.control(ids::kEdit2), edit3 = p.control(ids::kEdit3);
  const POINT on_picture = centre_on_screen(pic, 700, 300);  // clear of the avatar and the labels
  const Image shown = painted_capture(p, pic);
  auto offers_picture = [] { return IsClipboardFormatAvailable(png_format()) && IsClipboardFormatAvailable(CF_DIB); };

  // A menu closed with Esc copies nothing.
  put_text_on_clipboard("before");
  choose_from_menu(p, on_picture, 0, "Esc");
  wait_menu_closed(p, "Esc");
  check(clipboard_text() == "before" && !offers_picture(), "the picture area's menu closed with Esc copies nothing");

  // 复制图片.
  choose_from_menu(p, on_picture, 1, "copy");
  wait_menu_closed(p, "copy");
  check(wait_until(offers_picture, 10000), "复制图片: the clipboard offers the picture");
  const Received copied = receive_from_clipboard();
  check_received(copied, shown, dir, "复制图片");
  check(copied.contents_by_index, "复制图片: file 0 asked for by its index through OLE (a paste into a folder) is given");
  // The same pixels as the file 保存图片 writes: the DIB is that file after its file header.
  PostMessageA(p.control(ids::kButton2), BM_CLICK, 0, 0);
  close_box(p.wait_message_box());
  const std::string saved = read_file(dir.file(std::string(texts::kSaveFileName).substr(1)));
  check(saved.size() == 14 + copied.dib.size() && saved.compare(14, std::string::npos, copied.dib) == 0,
        "复制图片: the DIB is byte for byte the file 保存图片 writes, after its 14-byte file header");

  // 另存为… from the menu: the file holds the picture as it was before the menu opened.
  choose_from_menu(p, on_picture, 2, "save as");
  HWND dialog = wait_save_dialog(p, "另存为… from the picture area's menu");
  const std::wstring saved_as = widen(dir.file("saved-as.png"));
  save_in_dialog(dialog, saved_as, 1);
  expect_saved_to(p, dialog, saved_as, "另存为…");
  check_same_pixels(saved_as, shown, "另存为… (no trace of the menu)");

  // Ctrl+C and Ctrl+Insert in an empty entry box, on a changed picture.
  type_bytes(edit2, "88888");
  SendMessageA(p.control(ids::kButton1), BM_CLICK, 0, 0);  // returns once the labels are redrawn
  const Image generated = painted_capture(p, pic);
  focus_by_click(p, edit3, "entry box 3");
  const struct {
    const char* label;
    WORD key;
  } keys[] = {{"Ctrl+C", 'C'}, {"Ctrl+Insert", VK_INSERT}};
  for (const auto& k : keys) {
    put_text_on_clipboard("before");
    press_keys({VK_CONTROL}, k.key);
    check(wait_until(offers_picture, 10000), std::string(k.label) + " in an empty entry box: the clipboard offers the picture");
    check_received(receive_from_clipboard(), generated, dir, k.label);
    check(window_text(edit3).empty(), std::string(k.label) + ": the entry box is left as it was");
  }

  // Ctrl+C in an entry box with text selected copies the text.
  type_bytes(edit3, texts::kNickname);
  SendMessageA(edit3, EM_SETSEL, 0, -1);
  put_text_on_clipboard("before");
  press_keys({VK_CONTROL}, 'C');
  const bool text_copied = wait_until([] { return clipboard_text() == texts::kNickname; }, 10000);
  check(text_copied, "Ctrl+C in an entry box with text selected copies the text (" + printable(clipboard_text()) + ")");
  check(!offers_picture(), "... and not the picture");

  // A copy not read while the program runs stays on the clipboard after it has ended.
  SendMessageA(edit3, EM_SETSEL, 0, 0);
  SendMessageA(p.control(ids::kButton1), BM_CLICK, 0, 0);
  const Image last = painted_capture(p, pic);
  const DWORD sequence = GetClipboardSequenceNumber();
  press_keys({VK_CONTROL}, 'C');
  if (!wait_until([&] { return GetClipboardSequenceNumber() != sequence && offers_picture(); }, 10000))
    throw Failure("the last Ctrl+C put nothing on the clipboard");
  // Esc from the keyboard, behind the copy keys: a posted one would be read before the Ctrl
  // key's release, and Ctrl+Esc closes nothing.
  press_keys({}, VK_ESCAPE);
  const DWORD code = p.wait_exit(10000);
  check(code == 0, "Esc ends the program with exit code 0 (" + std::to_string(code) + ")");
  check_received(receive_from_clipboard(), last, dir, "after the program ended");

  if (failures()) dir.keep();
  OleUninitialize();
  return 0;
}

}  // namespace e2e
