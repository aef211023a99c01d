// The fatal path from threads other than the GUI thread, in a program of its own
// (helpers/fatal_helper.cpp): one error box, whoever fails first and however many fail at
// once, and the process ends with -1 once it is answered; it never waits for itself.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/shell_texts.h"
#include "time_limits.h"

namespace {

struct Boxes {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK collect_box(HWND hwnd, LPARAM param) {
  auto* boxes = reinterpret_cast<Boxes*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  char cls[16] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  if (pid == boxes->pid && std::string(cls) == "#32770" && IsWindowVisible(hwnd)) boxes->found.push_back(hwnd);
  return TRUE;
}

std::vector<HWND> boxes_of(DWORD pid) {
  Boxes boxes{pid, {}};
  EnumWindows(collect_box, reinterpret_cast<LPARAM>(&boxes));
  return boxes.found;
}

std::string text_of(HWND box) {
  char text[512] = {};
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  return text;
}

// Ends the helper when a check failed before it did.
struct Child {
  PROCESS_INFORMATION pi{};
  ~Child() {
    if (!pi.hProcess) return;
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
};

void fails_with_one_box(const char* mode, const std::vector<std::string>& possible) {
  std::string command = std::string("\"") + KESTRUNE_FATAL_HELPER + "\" " + mode;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  Child child;
  PROCESS_INFORMATION& pi = child.pi;
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) << mode;
  std::vector<HWND> boxes;
  const ULONGLONG deadline = GetTickCount64() + test_support::time_limit(10000);
  while ((boxes = boxes_of(pi.dwProcessId)).empty() && GetTickCount64() < deadline &&
         WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT)
    Sleep(20);
  ASSERT_EQ(boxes.size(), 1u) << mode << ": an error box appears";
  // The others that failed meanwhile show nothing.
  Sleep(test_support::time_limit(500));
  boxes = boxes_of(pi.dwProcessId);
  ASSERT_EQ(boxes.size(), 1u) << mode << ": one box only";
  char title[64] = {};
  GetWindowTextA(boxes[0], title, sizeof title);
  EXPECT_STREQ(title, kestrune::texts::kFatalTitle) << mode;
  const std::string text = text_of(boxes[0]);
  bool known = false;
  for (const std::string& message : possible) known = known || text.find(message) != std::string::npos;
  EXPECT_TRUE(known) << mode << ": " << text;
  PostMessageA(boxes[0], WM_COMMAND, IDOK, 0);
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, test_support::time_limit(5000)), WAIT_OBJECT_0)
      << mode << ": the process ends once the box is answered";
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0xFFFFFFFFu) << mode;
}

TEST(FatalError, FromAWorkerThreadItEndsTheProcessWithoutWaitingForItself) {
  fails_with_one_box("worker", {"worker 1 failed"});
}

TEST(FatalError, ThreadsFailingTogetherShowOneBox) {
  fails_with_one_box("together", {"worker 1 failed", "worker 2 failed", "worker 3 failed", "the GUI thread failed"});
}

}  // namespace
