#include "ui/exchange/clipboard_picture.h"

#include <ole2.h>

#include "ui/exchange/picture_data_object.h"
#include "ui/win32_handles.h"

namespace kestrune {

namespace {
// The object last put there; the clipboard holds its own reference.
UniqueCom<IDataObject> g_on_clipboard;
}  // namespace

bool put_picture_on_clipboard(OutgoingPicture picture) {
  if (picture.dib.empty() && picture.png.empty()) return false;
  UniqueCom<IDataObject> data(PictureDataObject::create(std::move(picture)));
  // Another program may hold the clipboard open for a moment (ClipboardSession's reason).
  const DWORD start = GetTickCount();
  for (;;) {
    const HRESULT hr = OleSetClipboard(data.get());
    if (SUCCEEDED(hr)) break;
    if (hr != CLIPBRD_E_CANT_OPEN || GetTickCount() - start >= 1000) return false;
    Sleep(10);
  }
  data->AddRef();
  g_on_clipboard.reset(data.get());
  return true;
}

void keep_clipboard_after_exit() {
  if (g_on_clipboard && OleIsCurrentClipboard(g_on_clipboard.get()) == S_OK) OleFlushClipboard();
  g_on_clipboard.reset();
}

}  // namespace kestrune
