// Dropping an image file on the main window makes it the avatar (图片框2). A drop that does
// not give a picture the box can show keeps the current avatar and says so.
#include "actions/action_texts.h"
#include "actions/file_io.h"
#include "actions/handlers.h"
#include "actions/import_outcome.h"
#include "app/message_box.h"
#include "ui/control_numbers.h"
#include "ui/control_properties.h"
#include "ui/drop_target.h"
#include "ui/picture/pic_box.h"

namespace kestrune {

void register_avatar_drop() {
  HWND main = window_handle(ids::kMainWindow, ids::kMainWindowSelf);
  if (DropTarget* target = drop_target(ids::kMainWindow, ids::kDropObject1)) target->register_drop_window(main);
  set_control_property(ids::kMainWindow, ids::kDropObject1, props::kAcceptFiles, -1, int32_t{1});
}

namespace {

ImportOutcome replace_avatar(const std::string& dropped) {
  // Several files arrive as one line each; a single file's name has no line break.
  if (dropped.find('\n') != std::string::npos) return ImportOutcome::SeveralFiles;
  // The file is read on a thread of its own while a JPEG is decoded from what has arrived.
  FileReader file(dropped);
  switch (file.failure()) {
    case ReadFailure::None: break;
    case ReadFailure::Unreadable: return ImportOutcome::Unreadable;
    case ReadFailure::TooLarge: return ImportOutcome::FileTooLarge;
    case ReadFailure::OutOfMemory: return ImportOutcome::PictureTooLarge;
  }
  PicBox* avatar = picture_box(ids::kMainWindow, ids::kPicBox2);
  if (!avatar) return ImportOutcome::NotAPicture;
  switch (avatar->replace_picture_if_decodable(file)) {
    case PictureReplacement::Replaced: return ImportOutcome::Shown;
    case PictureReplacement::TooLarge: return ImportOutcome::PictureTooLarge;
    case PictureReplacement::Unreadable: return ImportOutcome::Unreadable;
    case PictureReplacement::NotAPicture: break;
  }
  return ImportOutcome::NotAPicture;
}

}  // namespace

void import_avatar(const std::string& dropped) {
  const ImportOutcome outcome = replace_avatar(dropped);
  if (outcome != ImportOutcome::Shown) {
    message_box(import_outcome_text(outcome), MB_ICONWARNING, texts::kHintTitle);
    return;
  }
  // Hiding and showing the picture area repaints all of it: background, new avatar, texts.
  set_control_property(ids::kMainWindow, ids::kPicBox1, props::kVisible, -1, int32_t{0});
  set_control_property(ids::kMainWindow, ids::kPicBox1, props::kVisible, -1, int32_t{1});
  message_box(texts::kImportDone, MB_ICONINFORMATION, texts::kHintTitle);
}

}  // namespace kestrune
