// A storage medium that another program's data object handed over (IDataObject::GetData),
// released once on scope exit. Only a medium of a kind that was asked for is released the
// system's way: a program may answer with another kind, and releasing a TYMED_FILE medium
// deletes the file it names (the user's, for all this program knows); its name is freed and
// the file left alone.
#pragma once
#include <windows.h>
#include <ole2.h>

namespace kestrune {

class ReceivedMedium {
 public:
  ReceivedMedium() = default;
  ~ReceivedMedium() { reset(); }
  ReceivedMedium(const ReceivedMedium&) = delete;
  ReceivedMedium& operator=(const ReceivedMedium&) = delete;

  // Asks `data` for `format`; true when it answered with a medium of a kind asked for
  // (format.tymed). Whatever it answered is held until the next get() or the end.
  bool get(IDataObject* data, FORMATETC format);
  DWORD kind() const { return medium_.tymed; }
  HGLOBAL global() const { return medium_.tymed == TYMED_HGLOBAL ? medium_.hGlobal : nullptr; }
  IStream* stream() const { return medium_.tymed == TYMED_ISTREAM ? medium_.pstm : nullptr; }
  void reset();

 private:
  STGMEDIUM medium_{};
  DWORD asked_ = TYMED_NULL;
};

}  // namespace kestrune
