// The events bound in the layout; the application supplies the handlers.
#pragma once
#include <functional>
#include <string>

namespace kestrune {

struct MainWindowEvents {
  std::function<void()> created;          // main window, before it is first shown
  std::function<void()> destroyed;        // main window destroyed
  std::function<void()> button1_clicked;  // "生成！"
  std::function<void()> button2_clicked;  // "保存图片"
  std::function<void()> button3_clicked;  // link
  std::function<void()> button4_clicked;  // "关于程序"
  std::function<void(const std::string&)> files_dropped;  // 拖放对象1, event 3
};

}  // namespace kestrune
