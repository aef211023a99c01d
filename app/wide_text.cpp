/*
 * Converts with the ANSI code page in two calls: the first asks for the length, the second fills a
 * buffer of exactly that size.
 */
#include "app/wide_text.h"

#include <windows.h>

namespace kestrune {

std::wstring widen(const std::string& ansi) {
  // A zero length would make the length query fail, so empty input returns early.
  if (ansi.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), n);
  return wide;
}

std::string narrow(const std::wstring& wide, bool* exact) {
  // With exact given, an empty input counts as exact. Otherwise exact ends false if the length
  // query failed or any character fell back to the default character.
  if (exact) *exact = true;
  if (wide.empty()) return std::string();
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                    exact ? &lossy : nullptr);
  std::string ansi(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(), n, nullptr, nullptr);
  if (exact) *exact = n > 0 && !lossy;
  return ansi;
}

}  // namespace kestrune
