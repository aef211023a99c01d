// A program that fails fatally from threads other than its GUI thread, for the fatal-error
// tests: `worker` fails on one worker thread while the GUI thread's clean-up would wait
// without a limit for that very thread; `together` fails on three workers and the GUI
// thread at once, its clean-up waiting a second at most, as the program's does for its
// stored-pictures thread.
#include <windows.h>

#include <cstring>

#include "app/fatal_error.h"

namespace {

HANDLE g_worker = nullptr;
HANDLE g_go = nullptr;

// Clean-ups that wait for the first worker: without a limit, or a second at most.
void wait_for_worker() { WaitForSingleObject(g_worker, INFINITE); }
void wait_for_worker_a_second() { WaitForSingleObject(g_worker, 1000); }

DWORD WINAPI fail(void* name) {
  WaitForSingleObject(g_go, INFINITE);
  kestrune::fatal_error(static_cast<const char*>(name), 0);
}

}  // namespace

int main(int argc, char** argv) {
  const bool together = argc > 1 && std::strcmp(argv[1], "together") == 0;
  g_go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  kestrune::set_fatal_cleanup(together ? wait_for_worker_a_second : wait_for_worker);
  static char names[3][32] = {"worker 1 failed", "worker 2 failed", "worker 3 failed"};
  g_worker = CreateThread(nullptr, 0, fail, names[0], 0, nullptr);
  if (together) {
    CreateThread(nullptr, 0, fail, names[1], 0, nullptr);
    CreateThread(nullptr, 0, fail, names[2], 0, nullptr);
  }
  SetEvent(g_go);
  if (together) kestrune::fatal_error("the GUI thread failed", 0);
  // The GUI thread goes on with its messages until the process ends.
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
