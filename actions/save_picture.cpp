// "保存图片": saves what the picture area shows as a 24-bit BMP file beside the program and
// says where it went; a save that did not complete is reported as such, with the offer to
// save the same picture elsewhere.
#include "actions/action_texts.h"
#include "actions/file_io.h"
#include "actions/handlers.h"
#include "actions/join_texts.h"
#include "actions/snapshot.h"
#include "app/message_box.h"
#include "app/run_directory.h"
#include "app/wide_text.h"
#include "ui/control_numbers.h"
#include "ui/control_properties.h"

namespace kestrune {

namespace {
// "<lead><folder>\装逼图片.png<tail>": in code page 936 as it always was, unless the folder's
// name cannot be spelt there.
int say_about_file(const char* lead, const std::string& tail, uint32_t style, const char* title) {
  const std::wstring path = run_directory_wide().value_or(std::wstring()) + widen(texts::kSaveFileName);
  bool spelt = true;
  narrow(path, &spelt);
  if (spelt) {
    const std::string message =
        join_texts({std::string(lead), run_directory(), std::string(texts::kSaveFileName), tail});
    return message_box(message.c_str(), style, title);
  }
  return message_box(widen(lead) + path + widen(tail), style, title);
}
}  // namespace

void save_composed_picture() {
  // The file is written by its UTF-16 path.
  const std::wstring path = run_directory_wide().value_or(std::wstring()) + widen(texts::kSaveFileName);
  const ByteSet snapshot = snapshot_window(window_handle(ids::kMainWindow, ids::kPicBox1));
  // An empty capture writes nothing, so an earlier picture is never replaced by 0 bytes; and
  // another place would get nothing either.
  if (snapshot.empty()) {
    say_about_file(texts::kSaveFailed, std::string(), MB_ICONWARNING, texts::kHintTitle);
    return;
  }
  if (write_file(path, {&snapshot})) {
    say_about_file(texts::kSavedTo, std::string(), 0, texts::kSaveDoneTitle);
    return;
  }
  // The folder beside the program could not take the file (one the user may not write, a
  // read-only medium): the same picture may go elsewhere.
  const std::string offer = std::string("\n") + texts::kOfferSaveElsewhere;
  if (say_about_file(texts::kSaveFailed, offer, MB_ICONWARNING | MB_YESNO, texts::kHintTitle) == kAnswerYes)
    save_picture_as(snapshot);
}

}  // namespace kestrune
