/*
 * Decides what a "另存为…" file is written as and which folder to remember. An extension of .png,
 * .bmp or .dib in the name, compared without regard to case, wins over the dialog's file type, and
 * the folder is the path cut at its last separator.
 */
#include "actions/save_as_rules.h"

#include <cwctype>

namespace kestrune {

namespace {
bool ends_with_extension(const std::wstring& path, const wchar_t* extension) {
  const std::wstring ext(extension);
  // The name needs at least one character before the extension, so a name that is only ".png" does
  // not match.
  if (path.size() <= ext.size()) return false;
  for (size_t i = 0; i < ext.size(); ++i)
    if (std::towlower(path[path.size() - ext.size() + i]) != ext[i]) return false;
  return true;
}
}  // namespace

SaveFormat save_format_for(const std::wstring& path, unsigned file_type) {
  if (ends_with_extension(path, L".png")) return SaveFormat::Png;
  if (ends_with_extension(path, L".bmp") || ends_with_extension(path, L".dib")) return SaveFormat::Bmp;
  return file_type == kSaveAsBmpType ? SaveFormat::Bmp : SaveFormat::Png;
}

std::wstring folder_of(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return std::wstring();
  // A drive's root keeps its separator: "C:" alone means that drive's current folder.
  if (slash == 2 && path[1] == L':') return path.substr(0, 3);
  // For example, "C:\pics\a.png" gives "C:\pics", while "C:\a.png" keeps its separator and gives
  // "C:\".
  return path.substr(0, slash);
}

}  // namespace kestrune
