// What a drop hands on: the event's text (for files, each path in code page 936 as the
// event has always given them) and, for files, the same paths in UTF-16, as the system
// names them: a file is opened by those, whatever characters its name has.
#pragma once
#include <string>
#include <vector>

namespace kestrune {

struct DroppedItems {
  std::string text;
  std::vector<std::wstring> paths;
};

}  // namespace kestrune
