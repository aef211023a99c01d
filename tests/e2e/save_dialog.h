// The program's save dialog (the system's GetSaveFileNameW) driven as a user fills it in,
// and the file it wrote compared with what the picture area showed.
#pragma once
#include <windows.h>

#include <string>

#include "support.h"

namespace e2e {

// Waits for the program's save dialog (a dialog with a file-name field); throws if none opens.
HWND wait_save_dialog(const Program& p, const std::string& label);
// The file-name field: a combo box (whose text is its edit's), or an edit box of its own.
HWND name_field(HWND dialog);
// Chooses the file type (1: PNG, 2: BMP), fills in the name and presses Save.
void save_in_dialog(HWND dialog, const std::wstring& name, int file_type);
// Waits for the dialog to close and the box that says where the picture went.
void expect_saved_to(Program& p, HWND dialog, const std::wstring& path, const std::string& label);
// The saved file decodes (WIC) to exactly the picture area's pixels `shown`.
void check_same_pixels(const std::wstring& path, const Image& shown, const std::string& label);

}  // namespace e2e
