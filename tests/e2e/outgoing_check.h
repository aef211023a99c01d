// What another program receives of the picture the program copies or drags out, read as
// that program would (the clipboard, or the data object of a drop), and its checks: the DIB
// against the picture area's pixels, the PNG decoded by the system, the virtual file.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "support.h"

namespace e2e {

struct Received {
  std::vector<CLIPFORMAT> order;  // the formats enumerated, in their order
  std::string png, dib, descriptor, contents;  // "FileContents" of file 0
  bool contents_by_index = false;  // file 0 was asked for by its index through OLE and given
};

// The registered formats the picture is offered in.
CLIPFORMAT png_format();
CLIPFORMAT descriptor_format();
CLIPFORMAT contents_format();

// A data object's formats and bytes (file 0 of the virtual file).
Received receive_from(IDataObject* data);
// The clipboard as a program that pastes reads it: the order and the virtual file through
// OLE (the shell's way), the rest through the clipboard's own functions. The driver's
// thread must have OLE initialised.
Received receive_from_clipboard();

// The four formats in the program's order; the DIB is a 24-bit bottom-up DIB of the picture
// area with exactly `shown`'s pixels; the PNG (written into `dir` and decoded by WIC) has
// them too; the virtual file is 装逼图片.png with the PNG's size and bytes.
void check_received(const Received& r, const Image& shown, const RunDir& dir, const std::string& label);

// Puts `text` (code page 936) on the clipboard as this driver's own copy, and waits until
// the clipboard offers it: a state to tell a later copy apart from.
void put_text_on_clipboard(const std::string& text);
// The clipboard's CF_TEXT up to its terminator, "" when it holds none.
std::string clipboard_text();

}  // namespace e2e
