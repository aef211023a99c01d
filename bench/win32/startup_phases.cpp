// Where the start-up time goes, in a fresh process each: the program's start-up steps and
// its window build, and the controls of the window build timed by kind.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "actions/main_window_events.h"
#include "app/startup_steps.h"
#include "bench_modes.h"
#include "figures.h"
#include "ui/control_factory.h"
#include "ui/layout_table.h"
#include "ui/main_window.h"

namespace bench {

// The program's start-up up to the welcome box, step by step: the very steps run_application
// takes (app/startup_steps.h), each timed, then the window built as the program builds it.
int phases() {
  std::vector<double> step_ms;
  size_t count = 0;
  const kestrune::StartupStep* steps = kestrune::startup_steps(count);
  std::printf("start-up steps (ms):\n");
  for (size_t i = 0; i < count; ++i) {
    const double start = now_ms();
    steps[i].run();
    step_ms.push_back(now_ms() - start);
    std::printf("  %-40s %6.1f\n", steps[i].name, step_ms.back());
    figure(std::string("phases.step") + std::to_string(i) + "_ms", step_ms.back());
  }
  const double window_start = now_ms();
  double at_welcome = 0;
  kestrune::MainWindowEvents events = kestrune::main_window_events(kestrune::Greeting::None);
  events.created = [&at_welcome, created = events.created] {
    at_welcome = now_ms();
    created();
  };
  auto window = std::make_unique<kestrune::MainWindow>(std::move(events));
  const bool built = window->build();
  const double shown = now_ms();
  std::printf("  %-40s %6.1f\n  %-40s %6.1f%s\n", "window and controls, to the welcome point",
              at_welcome - window_start, "show and first paint", shown - at_welcome, built ? "" : " (window not built)");
  figure("phases.window_ms", at_welcome - window_start);
  figure("phases.show_ms", shown - at_welcome);
  figure("phases.steps_ms", [&] { double t = 0; for (double v : step_ms) t += v; return t; }());
  window.reset();
  kestrune::release_startup_resources();
  return 0;
}

// The window build taken apart, in a fresh process after the same start-up steps: each
// control of the layout made by the program's own factory and created in order under a
// plain parent, timed by kind, and the main window's icons loaded as the real build loads them.
int controls() {
  size_t step_count = 0;
  const kestrune::StartupStep* steps = kestrune::startup_steps(step_count);
  for (size_t i = 0; i < step_count; ++i) steps[i].run();
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "KestruneBenchParent";
  RegisterClassA(&wc);
  double start = now_ms();
  HWND parent = CreateWindowExA(0, wc.lpszClassName, "bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                960, 583, nullptr, nullptr, wc.hInstance, nullptr);
  const double parent_ms = now_ms() - start;
  start = now_ms();
  const char* icon = kestrune::main_window_spec().icon;
  HANDLE big = LoadImageA(wc.hInstance, icon, IMAGE_ICON, 32, 32, 0);
  HANDLE small = LoadImageA(wc.hInstance, icon, IMAGE_ICON, 16, 16, 0);
  const double icons_ms = now_ms() - start;
  const char* kinds[] = {"Button", "EditBox", "Label", "TransLabel", "PicBox", "DropTarget"};
  double by_kind[6] = {};
  int count[6] = {};
  std::vector<std::unique_ptr<kestrune::Control>> made;
  const double all_start = now_ms();
  for (const kestrune::ControlSpec& row : kestrune::layout_controls()) {
    std::unique_ptr<kestrune::Control> c = kestrune::make_control(row, kestrune::MainWindowEvents{});
    const double t = now_ms();
    c->create(parent, kestrune::child_window_id(row.number));
    const int k = static_cast<int>(row.kind);
    by_kind[k] += now_ms() - t;
    ++count[k];
    made.push_back(std::move(c));
  }
  const double all_ms = now_ms() - all_start;
  std::printf("window build taken apart (ms): parent window %.1f | icons %.1f | all controls %.1f\n  ", parent_ms,
              icons_ms, all_ms);
  for (int k = 0; k < 6; ++k) std::printf("%s x%d %.1f%s", kinds[k], count[k], by_kind[k], k < 5 ? " | " : "\n");
  for (int k = 0; k < 6; ++k) figure(std::string("controls.") + kinds[k] + "_ms", by_kind[k]);
  figure("controls.parent_ms", parent_ms);
  figure("controls.icons_ms", icons_ms);
  figure("controls.all_ms", all_ms);
  made.clear();
  DestroyWindow(parent);
  if (big) DestroyIcon(static_cast<HICON>(big));
  if (small) DestroyIcon(static_cast<HICON>(small));
  kestrune::release_startup_resources();
  return 0;
}

}  // namespace bench
