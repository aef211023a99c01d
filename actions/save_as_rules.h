// What "另存为…" writes, decided from the name the user chose and the dialog's file type.
#pragma once
#include <string>

namespace kestrune {

enum class SaveFormat { Png, Bmp };

// The dialog's file types, in the order of its filter list (1-based, as the dialog counts).
inline constexpr unsigned kSaveAsPngType = 1;
inline constexpr unsigned kSaveAsBmpType = 2;

// A name that ends in .png or .bmp/.dib (any case) is written as what it says, whatever the
// file type shown, so no file's name lies about its bytes; any other name takes the type.
SaveFormat save_format_for(const std::wstring& path, unsigned file_type);

// The folder part of a chosen path (no trailing separator), where the dialog opens next
// time; empty when the path names no folder.
std::wstring folder_of(const std::wstring& path);

}  // namespace kestrune
