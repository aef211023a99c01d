// Watches for message boxes of this process from a second thread, records what each one
// showed and presses OK (or No, where it asks), so a test can run code that opens a modal box.
#pragma once
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SeenBox {
  std::string title;
  std::string text;
  bool has_owner = false;
  bool has_icon = false;
  bool asks_yes_or_no = false;
  bool main_window_enabled = true;  // of the window passed to the watcher, while the box was open
};

class BoxWatcher {
 public:
  explicit BoxWatcher(HWND main_window = nullptr);
  ~BoxWatcher();
  std::vector<SeenBox> seen();

 private:
  void run();
  HWND main_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<SeenBox> seen_;
  std::vector<HWND> handled_;
  std::thread thread_;
};
