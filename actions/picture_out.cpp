// The ways the finished picture leaves the program besides "保存图片": copied (the picture
// area's menu, Ctrl+C, Ctrl+Insert), dragged out of the picture area, and "另存为…" from the
// menu. Each takes the picture as the save takes it, from the screen, before anything of its
// own (a menu, a drag image) can lie over it.
#include <string>

#include "actions/action_texts.h"
#include "actions/context_menu.h"
#include "actions/handlers.h"
#include "actions/outgoing_forms.h"
#include "actions/picture_menu.h"
#include "actions/snapshot.h"
#include "app/message_box.h"
#include "app/wide_text.h"
#include "ui/control_numbers.h"
#include "ui/control_properties.h"
#include "ui/exchange/clipboard_picture.h"
#include "ui/exchange/drag_out.h"
#include "ui/picture/pic_box.h"

namespace kestrune {

namespace {

HWND picture_area() { return window_handle(ids::kMainWindow, ids::kPicBox1); }

// The picture in every outgoing form; false when it could not be made.
bool outgoing(const ByteSet& snapshot, OutgoingPicture& picture) {
  // The name "保存图片" gives the file, without its leading separator.
  std::wstring name = widen(texts::kSaveFileName);
  if (!name.empty() && name[0] == L'\\') name.erase(0, 1);
  return !snapshot.empty() && outgoing_forms(snapshot.data(), snapshot.size(), std::u16string(name.begin(), name.end()),
                                             picture) == OutgoingForms::Done;
}

void copy_picture(const ByteSet& snapshot) {
  OutgoingPicture picture;
  if (outgoing(snapshot, picture)) put_picture_on_clipboard(std::move(picture));
}

void show_picture_menu(POINT at) {
  const ByteSet snapshot = snapshot_window(picture_area());  // before the menu lies over it
  const UINT chosen = track_box_menu(make_picture_menu(), at, picture_area());
  if (chosen == kPictureMenuCopy) copy_picture(snapshot);
  if (chosen == kPictureMenuSaveAs) save_picture_as(snapshot);
}

void drag_picture(POINT from) {
  OutgoingPicture picture;
  if (!outgoing(snapshot_window(picture_area()), picture)) return;
  ModalLoop dragging;  // a box opening mid-drag would take the button's release for its own
  drag_picture_out(std::move(picture), from);
}

}  // namespace

HMENU make_picture_menu() {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  AppendMenuW(menu, MF_STRING, kPictureMenuCopy, widen(texts::kCopyPicture).c_str());
  AppendMenuW(menu, MF_STRING, kPictureMenuSaveAs, widen(texts::kSavePictureAs).c_str());
  return menu;
}

void copy_picture_keys() { copy_picture(snapshot_window(picture_area())); }

void register_picture_ways_out() {
  if (PicBox* picture = picture_box(ids::kMainWindow, ids::kPicBox1)) {
    picture->on_context_menu = show_picture_menu;
    picture->on_drag = drag_picture;
  }
}

void keep_copied_picture() { keep_clipboard_after_exit(); }

}  // namespace kestrune
