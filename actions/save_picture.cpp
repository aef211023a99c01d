// "保存图片": saves what the picture area shows as a 24-bit BMP file beside the program and
// says where it went; a save that did not complete is reported as such.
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

void save_composed_picture() {
  // The file is written by its UTF-16 path; the messages name it in code page 936 as they
  // always have, unless the folder's name cannot be spelt there.
  bool spelt = true;
  if (auto wide = run_directory_wide()) narrow(*wide, &spelt);
  const std::wstring path = run_directory_wide().value_or(std::wstring()) + widen(texts::kSaveFileName);
  const ByteSet snapshot = snapshot_window(window_handle(ids::kMainWindow, ids::kPicBox1));
  // An empty capture writes nothing, so an earlier picture is never replaced by 0 bytes.
  const bool saved = !snapshot.empty() && write_file(path, {&snapshot});
  if (saved) {
    if (spelt) {
      const std::string message =
          join_texts({std::string(texts::kSavedTo), run_directory(), std::string(texts::kSaveFileName)});
      message_box(message.c_str(), 0, texts::kSaveDoneTitle);
    } else {
      message_box(widen(texts::kSavedTo) + path, 0, texts::kSaveDoneTitle);
    }
  } else if (spelt) {
    const std::string message =
        join_texts({std::string(texts::kSaveFailed), run_directory(), std::string(texts::kSaveFileName)});
    message_box(message.c_str(), MB_ICONWARNING, texts::kHintTitle);
  } else {
    message_box(widen(texts::kSaveFailed) + path, MB_ICONWARNING, texts::kHintTitle);
  }
}

}  // namespace kestrune
