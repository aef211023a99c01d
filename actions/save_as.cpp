// "另存为…": the picture area written wherever the user chooses through the system's save
// dialog, as a real PNG or as the 24-bit BMP that "保存图片" writes, by the same replace
// (no partial file under the chosen name ever).
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "actions/action_texts.h"
#include "actions/file_io.h"
#include "actions/handlers.h"
#include "actions/png_file.h"
#include "actions/save_as_rules.h"
#include "actions/snapshot.h"
#include "app/message_box.h"
#include "app/wide_text.h"
#include "ui/control_numbers.h"
#include "ui/control_properties.h"

namespace kestrune {

namespace {

// The folder of the last file saved here, where the dialog opens next time; at first the
// user's Pictures folder.
std::wstring g_last_folder;

std::wstring first_folder() {
  if (!g_last_folder.empty()) return g_last_folder;
  wchar_t pictures[MAX_PATH] = {};
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, pictures))) return pictures;
  return std::wstring();
}

// The chosen path, or empty when the user cancelled (or the dialog could not open).
std::wstring ask_for_path(unsigned& file_type) {
  const std::wstring png = widen(texts::kPngPictures), bmp = widen(texts::kBmpPictures);
  const std::wstring filter =
      png + L" (*.png)" + L'\0' + L"*.png" + L'\0' + bmp + L" (*.bmp)" + L'\0' + L"*.bmp" + L'\0';
  const std::wstring folder = first_folder();
  // The proposed name is the one "保存图片" uses, without its leading separator.
  std::wstring proposed = widen(texts::kSaveFileName);
  if (!proposed.empty() && proposed[0] == L'\\') proposed.erase(0, 1);
  std::vector<wchar_t> file(32768, L'\0');
  proposed.copy(file.data(), file.size() - 1);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = window_handle(ids::kMainWindow, ids::kMainWindowSelf);
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = kSaveAsPngType;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrDefExt = L"png";  // a name typed without an extension gets the file type's
  ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOREADONLYRETURN |
              OFN_NOCHANGEDIR;
  {
    ModalLoop dialog;  // a finished import opens its box after the dialog, not over it
    if (!GetSaveFileNameW(&ofn)) return std::wstring();
  }
  file_type = ofn.nFilterIndex;
  return file.data();
}

// The file's bytes in the chosen format; empty when they could not be made.
ByteSet file_bytes(const ByteSet& bmp, SaveFormat format) {
  if (format == SaveFormat::Bmp) return bmp;
  std::vector<uint8_t> png;
  if (bmp_file_to_png(bmp.data(), bmp.size(), png) != PngWrite::Done) return ByteSet();
  return ByteSet(png.begin(), png.end());
}

}  // namespace

void save_picture_as(const ByteSet& snapshot) {
  if (snapshot.empty()) return;
  for (;;) {
    unsigned file_type = kSaveAsPngType;
    const std::wstring path = ask_for_path(file_type);
    if (path.empty()) return;
    const ByteSet bytes = file_bytes(snapshot, save_format_for(path, file_type));
    if (!bytes.empty() && write_file(path, {&bytes})) {
      g_last_folder = folder_of(path);
      message_box(widen(texts::kSavedTo) + path, 0, texts::kSaveDoneTitle);
      return;
    }
    // Nothing was written there: the user may choose another place.
    const std::wstring failed = widen(texts::kSaveFailed) + path + L"\n" + widen(texts::kOfferSaveElsewhere);
    if (message_box(failed, MB_ICONWARNING | MB_YESNO, texts::kHintTitle) != kAnswerYes) return;
  }
}

void save_picture_as() {
  // Captured before the dialog opens, so nothing of it can be in the picture.
  save_picture_as(snapshot_window(window_handle(ids::kMainWindow, ids::kPicBox1)));
}

}  // namespace kestrune
