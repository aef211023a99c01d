// "保存图片": saves what the picture area shows as a 24-bit BMP file beside the program and
// says where it went; a save that did not complete is reported as such.
#include "actions/action_texts.h"
#include "actions/file_io.h"
#include "actions/handlers.h"
#include "actions/join_texts.h"
#include "actions/snapshot.h"
#include "app/message_box.h"
#include "app/run_directory.h"
#include "ui/control_numbers.h"
#include "ui/control_properties.h"

namespace kestrune {

void save_composed_picture() {
  const std::string path = join_texts({run_directory(), std::string(texts::kSaveFileName)});
  const ByteSet snapshot = snapshot_window(window_handle(ids::kMainWindow, ids::kPicBox1));
  // An empty capture writes nothing, so an earlier picture is never replaced by 0 bytes.
  const bool saved = !snapshot.empty() && write_file(path, {&snapshot});
  if (saved) {
    const std::string message =
        join_texts({std::string(texts::kSavedTo), run_directory(), std::string(texts::kSaveFileName)});
    message_box(message.c_str(), 0, texts::kSaveDoneTitle);
  } else {
    const std::string message = join_texts({std::string(texts::kSaveFailed), path});
    message_box(message.c_str(), MB_ICONWARNING, texts::kHintTitle);
  }
}

}  // namespace kestrune
