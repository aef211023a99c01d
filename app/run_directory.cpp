#include "app/run_directory.h"

#include <windows.h>

#include <vector>

#include "app/run_directory_rule.h"

namespace kestrune {

namespace {
std::string g_run_directory;
std::wstring g_run_directory_wide;

// The program's own path in UTF-16, however long (a long path can pass MAX_PATH).
std::wstring module_path_wide() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) return std::wstring(path.data(), length);
    if (path.size() >= 32768) return std::wstring();
    path.resize(path.size() * 2);
  }
}
}  // namespace

void record_run_directory() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  g_run_directory = directory_of_module_path(std::string(path, length < sizeof path ? length : 0));
  const std::wstring wide = module_path_wide();
  const size_t last = wide.rfind(L'\\');
  g_run_directory_wide = last == std::wstring::npos ? std::wstring() : wide.substr(0, last);
  // A failed change is not reported; the saved file is placed by the run directory anyway.
  if (!g_run_directory_wide.empty()) {
    // "D:" alone would mean the drive's current directory, not its root.
    const std::wstring dir = g_run_directory_wide.size() == 2 && g_run_directory_wide[1] == L':'
                                 ? g_run_directory_wide + L"\\"
                                 : g_run_directory_wide;
    SetCurrentDirectoryW(dir.c_str());
  }
}

std::optional<std::string> run_directory() {
  if (g_run_directory.empty()) return std::nullopt;
  return g_run_directory;
}

std::optional<std::wstring> run_directory_wide() {
  if (g_run_directory_wide.empty()) return std::nullopt;
  return g_run_directory_wide;
}

}  // namespace kestrune
