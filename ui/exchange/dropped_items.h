// What a drop hands on: the event's text (for files, each path in code page 936 as the
// event has always given them) and, for files, the same paths in UTF-16, as the system
// names them: a file is opened by those, whatever characters its name has.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/byte_set.h"

namespace kestrune {

struct DroppedItems {
  std::string text;
  std::vector<std::wstring> paths;
  // With no file list on offer: a picture copied from the other data while it was valid
  // (a drag's during its drop, the clipboard's while it was open), or why none was
  // (Unreadable: its owner did not hand it over in time).
  enum class Copied { None, ImageFile, Dib, DibV5, TooLarge, NotAPicture, Unreadable };
  Copied copied = Copied::None;
  ByteSet bytes;
  // For a paste: the clipboard's contents it came from (GetClipboardSequenceNumber; 0 for
  // a drop, or when the system did not say).
  uint32_t clipboard_contents = 0;
};

}  // namespace kestrune
