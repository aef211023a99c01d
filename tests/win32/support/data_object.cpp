/*
 * Builds one-format data objects for drop tests. files() lays out a DROPFILES header, each path
 * with its NUL and a final NUL; text() copies the string with its NUL. GetData gives each caller a
 * fresh global copy of that block, so the object keeps its own bytes.
 */
#include "support/data_object.h"

#include <shlobj.h>

#include <cstring>

TestDataObject* TestDataObject::files(const std::vector<std::string>& paths) {
  auto* d = new TestDataObject;
  d->format_ = CF_HDROP;
  DROPFILES header = {};
  // pFiles is the offset of the first path, right after the header; fWide stays zero, so the paths
  // read as ANSI.
  header.pFiles = sizeof header;
  d->block_.assign(reinterpret_cast<char*>(&header), reinterpret_cast<char*>(&header) + sizeof header);
  // For {"a","bc"} the tail becomes a\0bc\0, and the push_back below adds the closing \0.
  for (const std::string& p : paths) d->block_.insert(d->block_.end(), p.c_str(), p.c_str() + p.size() + 1);
  d->block_.push_back('\0');
  return d;
}

TestDataObject* TestDataObject::text(const std::string& text) {
  auto* d = new TestDataObject;
  d->format_ = CF_TEXT;
  d->block_.assign(text.c_str(), text.c_str() + text.size() + 1);
  return d;
}

HRESULT TestDataObject::QueryInterface(REFIID riid, void** out) {
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
    *out = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG TestDataObject::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT TestDataObject::QueryGetData(FORMATETC* f) {
  // A request passes only for the one stored format and only when global memory is among the
  // allowed media.
  return f->cfFormat == format_ && (f->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
}

HRESULT TestDataObject::GetData(FORMATETC* f, STGMEDIUM* medium) {
  if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, block_.size());
  std::memcpy(GlobalLock(g), block_.data(), block_.size());
  GlobalUnlock(g);
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = g;
  medium->pUnkForRelease = nullptr;
  return S_OK;
}
