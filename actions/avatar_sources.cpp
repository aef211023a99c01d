// The other ways a picture becomes the avatar, beside a drop: a paste (Ctrl+V, Shift+Insert,
// or the avatar's menu), and the system's open-file dialog (a double-click on the avatar,
// or the menu). Each ends in the drop's own import: off the GUI thread, the same limits,
// messages and failure texts, the newest wins.
#include <windows.h>
#include <commdlg.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "actions/action_texts.h"
#include "actions/avatar_sources.h"
#include "actions/context_menu.h"
#include "actions/handlers.h"
#include "app/message_box.h"
#include "app/wide_text.h"
#include "ui/control_numbers.h"
#include "ui/control_properties.h"
#include "ui/exchange/clipboard_session.h"
#include "ui/exchange/clipboard_text.h"
#include "ui/exchange/picture_data_copy.h"
#include "ui/keyboard_rules.h"
#include "ui/picture/pic_box.h"

namespace kestrune {

namespace {

HWND main_window() { return window_handle(ids::kMainWindow, ids::kMainWindowSelf); }

// The folder of the last file chosen, where the dialog opens next time.
std::wstring g_last_folder;

}  // namespace

void paste_avatar() {
  // The same contents pasted again while their import runs would only start it over.
  const uint32_t contents = GetClipboardSequenceNumber();
  if (avatar_import_of_clipboard(contents)) return;
  // Copied now, while the clipboard is open: a file list as a drop's, else the picture data.
  DroppedItems items;
  {
    ClipboardSession clipboard(main_window());
    if (!clipboard.is_open()) return;
    copy_clipboard_picture(items);
  }
  if (items.paths.empty() && items.copied == DroppedItems::Copied::None) return;
  items.clipboard_contents = contents;
  import_dropped_avatar(std::move(items));
}

bool paste_keys_pressed(bool focus_in_entry_box, bool repeated) {
  if (!paste_goes_to_avatar(focus_in_entry_box, clipboard_offers_text(), clipboard_offers_picture())) return false;
  if (!repeated) paste_avatar();  // a key held down pastes once
  return true;
}

void choose_avatar_file() {
  const std::wstring pictures = widen(texts::kPictureFiles), all = widen(texts::kAllFiles);
  const std::wstring patterns = L"*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.gif;*.pcx;*.ico;*.cur;*.webp;*.avif";
  std::wstring filter = pictures + L" (" + patterns + L")" + L'\0' + patterns + L'\0' + all + L" (*.*)" + L'\0' +
                        L"*.*" + L'\0';
  const std::wstring title = widen(texts::kChooseAvatar);
  std::vector<wchar_t> file(32768, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = main_window();
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = g_last_folder.empty() ? nullptr : g_last_folder.c_str();
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  {
    ModalLoop dialog;  // a finished import opens its box after the dialog, not over it
    if (!GetOpenFileNameW(&ofn)) return;
  }
  const std::wstring path = file.data();
  const size_t slash = path.find_last_of(L"\\/");
  if (slash != std::wstring::npos) g_last_folder = path.substr(0, slash);
  DroppedItems items;
  items.text = narrow(path);
  items.paths.push_back(path);
  import_dropped_avatar(std::move(items));
}

HMENU make_avatar_menu() {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  AppendMenuW(menu, MF_STRING, kAvatarMenuChange, widen(texts::kChangeAvatar).c_str());
  AppendMenuW(menu, MF_STRING | (clipboard_offers_picture() ? 0 : MF_GRAYED), kAvatarMenuPaste,
              widen(texts::kPasteAvatar).c_str());
  return menu;
}

void show_avatar_menu(POINT at) {
  PicBox* avatar = picture_box(ids::kMainWindow, ids::kPicBox2);
  const UINT chosen = track_box_menu(make_avatar_menu(), at, avatar ? avatar->hwnd() : nullptr);
  if (chosen == kAvatarMenuChange) choose_avatar_file();
  if (chosen == kAvatarMenuPaste) paste_avatar();
}

void register_avatar_sources() {
  if (PicBox* avatar = picture_box(ids::kMainWindow, ids::kPicBox2)) {
    avatar->on_double_click = choose_avatar_file;
    avatar->on_context_menu = show_avatar_menu;
  }
}

}  // namespace kestrune
