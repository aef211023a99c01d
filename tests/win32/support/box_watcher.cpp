/*
 * Polls on its own thread for visible dialog-class windows of this process, records each new one
 * as a SeenBox and then clicks OK or No on it. The constructor starts the thread, and the
 * destructor sets stop_ and joins it. seen() copies the list under mutex_, so a test can read it
 * while the thread still appends. Only the thread touches handled_, which keeps a box whose close
 * is still pending from being recorded twice.
 */
#include "support/box_watcher.h"

#include <algorithm>

namespace {
struct Search {
  DWORD process;
  std::vector<HWND> boxes;
};
BOOL CALLBACK collect(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  char cls[32] = {};
  GetClassNameA(w, cls, sizeof cls);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  // A box must belong to this process, be of the class message boxes use and be visible; returning
  // TRUE keeps the enumeration going over every top-level window.
  if (pid == s->process && std::string(cls) == "#32770" && IsWindowVisible(w)) s->boxes.push_back(w);
  return TRUE;
}
}  // namespace

BoxWatcher::BoxWatcher(HWND main_window) : main_(main_window), thread_([this] { run(); }) {}

BoxWatcher::~BoxWatcher() {
  stop_ = true;
  thread_.join();
}

std::vector<SeenBox> BoxWatcher::seen() {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

void BoxWatcher::run() {
  while (!stop_) {
    Search s{GetCurrentProcessId(), {}};
    EnumWindows(collect, reinterpret_cast<LPARAM>(&s));
    for (HWND box : s.boxes) {
      if (std::find(handled_.begin(), handled_.end(), box) != handled_.end()) continue;
      Sleep(50);  // let the box finish showing
      SeenBox seen;
      char buffer[1024] = {};
      GetWindowTextA(box, buffer, sizeof buffer);
      seen.title = buffer;
      GetDlgItemTextA(box, 0xFFFF, buffer, sizeof buffer);
      seen.text = buffer;
      seen.has_owner = GetWindow(box, GW_OWNER) != nullptr;
      // The icon's static control: 0x14 on Windows, 0x440 under Wine.
      for (int id : {0x14, 0x440}) {
        HWND icon = GetDlgItem(box, id);
        if (icon && IsWindowVisible(icon) && SendMessageA(icon, STM_GETICON, 0, 0)) seen.has_icon = true;
      }
      seen.asks_yes_or_no = GetDlgItem(box, IDYES) && GetDlgItem(box, IDNO);
      // With no main window given this is always true, so the field only means something when the
      // constructor got a window.
      seen.main_window_enabled = main_ ? IsWindowEnabled(main_) != FALSE : true;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(seen);
      }
      handled_.push_back(box);
      // OK where there is one; a question is answered No.
      HWND answer = GetDlgItem(box, IDOK);
      if (!answer) answer = GetDlgItem(box, IDNO);
      // Posted rather than sent, so this thread never blocks on the box's modal loop; with neither
      // button found, the click goes to the box itself.
      PostMessageA(answer ? answer : box, BM_CLICK, 0, 0);
    }
    Sleep(20);
  }
}
