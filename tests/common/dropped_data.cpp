#include "dropped_data.h"

#include <shlobj.h>

#include <cstring>

namespace test_support {

// CF_HDROP: a DROPFILES header, then the ANSI paths, each NUL-terminated, and one more NUL.
DroppedData* DroppedData::files(const std::vector<std::string>& paths) {
  DROPFILES header = {};
  header.pFiles = sizeof header;
  header.fWide = FALSE;
  std::vector<char> block(reinterpret_cast<char*>(&header), reinterpret_cast<char*>(&header) + sizeof header);
  for (const std::string& p : paths) block.insert(block.end(), p.c_str(), p.c_str() + p.size() + 1);
  block.push_back('\0');
  return new DroppedData(CF_HDROP, std::move(block));
}

// The same with UTF-16 paths, as the shell itself gives them.
DroppedData* DroppedData::wide_files(const std::vector<std::wstring>& paths) {
  DROPFILES header = {};
  header.pFiles = sizeof header;
  header.fWide = TRUE;
  std::vector<char> block(reinterpret_cast<char*>(&header), reinterpret_cast<char*>(&header) + sizeof header);
  for (const std::wstring& p : paths)
    block.insert(block.end(), reinterpret_cast<const char*>(p.c_str()),
                 reinterpret_cast<const char*>(p.c_str() + p.size() + 1));
  block.insert(block.end(), sizeof(wchar_t), '\0');
  return new DroppedData(CF_HDROP, std::move(block));
}

DroppedData* DroppedData::text(const std::string& text) {
  return new DroppedData(CF_TEXT, std::vector<char>(text.c_str(), text.c_str() + text.size() + 1));
}

HRESULT DroppedData::QueryInterface(REFIID riid, void** out) {
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
    *out = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// A drag's data object is used from the drag loop and the drop target's thread.
ULONG DroppedData::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

ULONG DroppedData::Release() {
  const LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT DroppedData::QueryGetData(FORMATETC* f) {
  if (!f || f->cfFormat != format_) return DV_E_FORMATETC;
  return (f->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_TYMED;
}

HRESULT DroppedData::GetData(FORMATETC* f, STGMEDIUM* medium) {
  if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, block_.size());
  if (!copy) return E_OUTOFMEMORY;
  std::memcpy(GlobalLock(copy), block_.data(), block_.size());
  GlobalUnlock(copy);
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = copy;
  medium->pUnkForRelease = nullptr;  // the receiver frees the copy
  return S_OK;
}

HRESULT DroppedData::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
  out->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT DroppedData::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (direction != DATADIR_GET) return E_NOTIMPL;
  FORMATETC f{format_, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  return SHCreateStdEnumFmtEtc(1, &f, out);
}

}  // namespace test_support
