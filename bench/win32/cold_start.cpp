// Cold start to the first message box: starts Kestrune.exe and a program that only shows a
// message box, alternately, and times each from CreateProcess to the moment its #32770 box
// is visible. The box is then closed (for Kestrune also the main window) and the process is
// waited for. Usage: bench_cold_start KESTRUNE.EXE MESSAGE_BOX.EXE [RUNS [NAME=main:EXE|NAME=box:EXE]...]
// Each further program takes its turn in the same rotation; "main:" ones have Kestrune's
// main window after the box, "box:" ones end when the box closes.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "figures.h"
#include "window_search.h"

namespace {

// Polls every millisecond; null when the process ended or `limit_ms` passed.
HWND wait_for_window(HANDLE process, DWORD pid, bool box, double limit_ms) {
  const double start = bench::now_ms();
  while (bench::now_ms() - start < limit_ms) {
    // A visible message box, or a visible captioned window that is not one.
    HWND found = test_support::find_top_level(pid, [box](HWND w, const std::string& cls) {
      const bool is_box = cls == "#32770";
      return IsWindowVisible(w) && is_box == box && (is_box || (GetWindowLongA(w, GWL_STYLE) & WS_CAPTION));
    });
    if (found) return found;
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return nullptr;
    Sleep(1);
  }
  return nullptr;
}

struct Run {
  bool ok = false;
  double to_box_ms = 0;        // CreateProcess -> box visible
  double box_to_main_ms = 0;   // OK pressed -> main window visible (Kestrune)
  double close_ms = 0;         // close request -> process ended
  bench::Memory at_box, at_main;
};

Run run_once(const std::string& exe, bool has_main_window) {
  Run run;
  std::string directory = exe.substr(0, exe.find_last_of("\\/"));
  std::string command = "\"" + exe + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const double start = bench::now_ms();
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), &si, &pi)) {
    std::printf("cannot start %s (error %lu)\n", exe.c_str(), GetLastError());
    return run;
  }
  HWND box = wait_for_window(pi.hProcess, pi.dwProcessId, true, 60000);
  run.to_box_ms = bench::now_ms() - start;
  if (box) {
    run.at_box = bench::memory_of(pi.hProcess);
    Sleep(100);  // let the box finish painting before it is pressed
    HWND ok_button = GetDlgItem(box, IDOK);
    const double pressed = bench::now_ms();
    PostMessageA(ok_button ? ok_button : box, BM_CLICK, 0, 0);
    double close_from = pressed;
    if (has_main_window) {
      HWND main = wait_for_window(pi.hProcess, pi.dwProcessId, false, 30000);
      run.box_to_main_ms = bench::now_ms() - pressed;
      if (main) {
        Sleep(300);  // painted and idle
        run.at_main = bench::memory_of(pi.hProcess);
        close_from = bench::now_ms();
        PostMessageA(main, WM_CLOSE, 0, 0);
      }
    }
    run.ok = WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0;
    run.close_ms = bench::now_ms() - close_from;
  }
  if (!run.ok) {
    std::printf("run of %s did not complete; ending it\n", exe.c_str());
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, 5000);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return run;
}

std::string windows_path(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: bench_cold_start KESTRUNE.EXE MESSAGE_BOX.EXE [RUNS]\n");
    return 2;
  }
  const std::string kestrune = windows_path(argv[1]), box_only = windows_path(argv[2]);
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
  struct Extra {
    std::string name, exe;
    bool main;
    std::vector<double> box_ms;
  };
  std::vector<Extra> extras;
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('='), colon = arg.find(':', eq);
    if (eq == std::string::npos || colon == std::string::npos) continue;
    extras.push_back({arg.substr(0, eq), windows_path(arg.substr(colon + 1)), arg.compare(eq + 1, 4, "main") == 0, {}});
  }

  // The first start of each pays for reading the files from disk: shown, not counted.
  const Run first_k = run_once(kestrune, true);
  const Run first_b = run_once(box_only, false);
  std::printf("first start (not counted): Kestrune %.1f ms, message box only %.1f ms\n",
              first_k.to_box_ms, first_b.to_box_ms);

  std::vector<double> k_box, b_box, k_main, k_close, b_close;
  bench::Memory k_at_box, k_at_main;
  for (int i = 0; i < runs; ++i) {
    // Alternating, and in the other order every second round.
    for (int j = 0; j < 2; ++j) {
      const bool kestrune_now = (i % 2 == 0) == (j == 0);
      const Run r = run_once(kestrune_now ? kestrune : box_only, kestrune_now);
      if (!r.ok) continue;
      if (kestrune_now) {
        k_box.push_back(r.to_box_ms);
        k_main.push_back(r.box_to_main_ms);
        k_close.push_back(r.close_ms);
        k_at_box = r.at_box;
        k_at_main = r.at_main;
      } else {
        b_box.push_back(r.to_box_ms);
        b_close.push_back(r.close_ms);
      }
    }
    for (Extra& e : extras) {
      const Run r = run_once(e.exe, e.main);
      if (r.ok) e.box_ms.push_back(r.to_box_ms);
    }
  }
  std::printf("Kestrune.exe to welcome box (ms):  %s\n", bench::list(k_box).c_str());
  std::printf("message box only to its box (ms):  %s\n", bench::list(b_box).c_str());
  for (const Extra& e : extras) {
    std::printf("%s to its box (ms): %s\n", e.name.c_str(), bench::list(e.box_ms).c_str());
    bench::figure("start." + e.name + ".median_ms", bench::median(e.box_ms));
    bench::figure_text("start." + e.name + ".runs_ms", bench::list(e.box_ms));
  }
  bench::figure("start.runs", static_cast<double>(runs), 0);
  bench::figure("start.kestrune.first_ms", first_k.to_box_ms);
  bench::figure("start.box_only.first_ms", first_b.to_box_ms);
  bench::figure("start.kestrune.median_ms", bench::median(k_box));
  bench::figure("start.box_only.median_ms", bench::median(b_box));
  bench::figure("start.kestrune.min_ms", bench::minimum(k_box));
  bench::figure("start.box_only.min_ms", bench::minimum(b_box));
  bench::figure_text("start.kestrune.runs_ms", bench::list(k_box));
  bench::figure_text("start.box_only.runs_ms", bench::list(b_box));
  bench::figure("start.kestrune.ok_to_main_ms", bench::median(k_main));
  bench::figure("start.kestrune.close_ms", bench::median(k_close));
  bench::figure("start.box_only.close_ms", bench::median(b_close));
  bench::figure("memory.kestrune.at_box.peak_ws_mb", k_at_box.peak_working_set_mb);
  bench::figure("memory.kestrune.at_box.peak_pagefile_mb", k_at_box.peak_pagefile_mb);
  bench::figure("memory.kestrune.at_main.peak_ws_mb", k_at_main.peak_working_set_mb);
  bench::figure("memory.kestrune.at_main.peak_pagefile_mb", k_at_main.peak_pagefile_mb);
  return 0;
}
