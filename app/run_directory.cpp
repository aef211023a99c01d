#include "app/run_directory.h"

#include <windows.h>

#include "app/run_directory_rule.h"

namespace kestrune {

namespace {
std::string g_run_directory;
}

void record_run_directory() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  g_run_directory = directory_of_module_path(std::string(path, length < sizeof path ? length : 0));
  // A failed change is not reported; the saved file is placed by the run directory anyway.
  if (!g_run_directory.empty()) {
    // "D:" alone would mean the drive's current directory, not its root.
    const std::string dir = g_run_directory.size() == 2 && g_run_directory[1] == ':'
                                ? g_run_directory + "\\"
                                : g_run_directory;
    SetCurrentDirectoryA(dir.c_str());
  }
}

std::optional<std::string> run_directory() {
  if (g_run_directory.empty()) return std::nullopt;
  return g_run_directory;
}

}  // namespace kestrune
