// The events bound in the layout; the application supplies the handlers.
#pragma once
#include <functional>
#include <string>

#include "ui/exchange/dropped_items.h"

namespace kestrune {

struct MainWindowEvents {
  std::function<void()> created;           // main window, before it is first shown
  std::function<void()> destroyed;         // main window destroyed
  std::function<void()> generate_clicked;  // 按钮1 "生成！"
  std::function<void()> save_clicked;      // 按钮2 "保存图片"
  std::function<void()> link_clicked;      // 按钮3, the link
  std::function<void()> about_clicked;     // 按钮4 "关于程序"
  std::function<void(DroppedItems)> files_dropped;  // 拖放对象1, event 3
  // Ctrl+V or Shift+Insert (`repeated`: the key is held down): true when the paste was taken
  // (a picture for the avatar); false leaves it to the control with the focus (an entry box
  // pastes text).
  std::function<bool(bool focus_in_entry_box, bool repeated)> paste_keys;
  // Ctrl+C or Ctrl+Insert, unless an entry box with text selected has the focus (it copies
  // the text): the picture is copied.
  std::function<void()> copy_keys;
};

}  // namespace kestrune
