/*
 * Serves one outgoing picture through IDataObject. ours() maps a requested format to the PNG
 * bytes, the bitmap bytes or a file-group descriptor built once in the constructor, and GetData
 * hands each out as a fresh block of global memory. Formats that receivers set with SetData go
 * into stored_, are duplicated on each GetData and released with the object; SetData refuses the
 * picture's own formats, so stored data never shadows them. create() starts the count at one, and
 * Release() deletes the object when the count reaches zero.
 */
#include "ui/exchange/picture_data_object.h"

#include <shlobj.h>

#include <cstring>

namespace kestrune {

namespace {

// Registering a name again yields the same number, so clipboard_format can keep the results in
// statics.
CLIPFORMAT registered(const wchar_t* name) { return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(name)); }

// Whole content, all items (-1), global memory only: the form that EnumFormatEtc advertises and
// that ours() accepts.
FORMATETC format_etc(CLIPFORMAT format) { return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// A copy of `size` bytes in movable global memory, or null when it cannot be had.
HGLOBAL global_copy(const void* bytes, size_t size) {
  // At least one byte is allocated, so a zero-size copy still gets a block that can be locked;
  // nothing is copied into it then.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
  if (!block) return nullptr;
  void* to = GlobalLock(block);
  // A block that cannot be locked is freed here, so callers get either null or a filled block.
  if (!to) {
    GlobalFree(block);
    return nullptr;
  }
  if (size) std::memcpy(to, bytes, size);
  GlobalUnlock(block);
  return block;
}

HGLOBAL global_duplicate(HGLOBAL from) {
  // GlobalSize can report more than the owner asked for, since blocks may be rounded up; the whole
  // block is copied.
  const SIZE_T size = GlobalSize(from);
  const void* bytes = GlobalLock(from);
  if (!bytes) return nullptr;
  HGLOBAL copy = global_copy(bytes, size);
  GlobalUnlock(from);
  return copy;
}

// A medium of our own holding the same data: global memory is copied, a stream shared.
bool duplicate(const STGMEDIUM& from, STGMEDIUM& to) {
  // Cleared first, so on every false return `to` holds nothing the caller would have to release.
  to = STGMEDIUM{};
  if (from.tymed == TYMED_HGLOBAL) {
    to.hGlobal = global_duplicate(from.hGlobal);
    if (!to.hGlobal) return false;
  } else if (from.tymed == TYMED_ISTREAM && from.pstm) {
    to.pstm = from.pstm;
    to.pstm->AddRef();
  } else {
    return false;
  }
  // pUnkForRelease stays null, so releasing the copy frees the memory or drops the stream
  // reference directly.
  to.tymed = from.tymed;
  return true;
}

}  // namespace

// Function-local statics register the three names once, on the first call, and C++ makes that
// first initialisation thread-safe.
CLIPFORMAT clipboard_format(OutgoingFormat format) {
  static const CLIPFORMAT png = registered(L"PNG"), descriptor = registered(L"FileGroupDescriptorW"),
                          contents = registered(L"FileContents");
  switch (format) {
    case OutgoingFormat::Png: return png;
    case OutgoingFormat::Dib: return CF_DIB;
    case OutgoingFormat::FileDescriptor: return descriptor;
    case OutgoingFormat::FileContents: return contents;
  }
  return 0;
}

// The constructor is private, so objects only come from here, on the heap, which Release() relies
// on when it deletes them.
PictureDataObject* PictureDataObject::create(OutgoingPicture picture) {
  return new PictureDataObject(std::move(picture));
}

// Members initialise in declaration order and picture_ is declared before descriptor_, so reading
// picture_ after the move is valid.
PictureDataObject::PictureDataObject(OutgoingPicture picture)
    : picture_(std::move(picture)), descriptor_(file_group_descriptor_w(picture_.file_name, picture_.png.size())) {}

PictureDataObject::~PictureDataObject() {
  // Each stored medium was either taken over or duplicated in SetData, so this object owns it and
  // releases it here exactly once.
  for (Stored& s : stored_) ReleaseStgMedium(&s.medium);
}

HRESULT PictureDataObject::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
    *out = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG PictureDataObject::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG PictureDataObject::Release() {
  const LONG left = InterlockedDecrement(&references_);
  // The count returned after deletion comes from the local, not the freed member.
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

const ByteSet* PictureDataObject::ours(const FORMATETC& f) const {
  // One picture, one file: index 0 and "all" (-1) name the same bytes. The system asks
  // with -1 when it renders the clipboard; the shell asks for file 0.
  if (f.dwAspect != DVASPECT_CONTENT || (f.lindex != -1 && f.lindex != 0)) return nullptr;
  // If two outgoing formats map to the same number, the later one in kOutgoingOrder wins; PNG and
  // FileContents both answer with the PNG bytes.
  const ByteSet* bytes = nullptr;
  for (OutgoingFormat o : kOutgoingOrder) {
    if (clipboard_format(o) != f.cfFormat) continue;
    switch (o) {
      case OutgoingFormat::Png:
      case OutgoingFormat::FileContents: bytes = &picture_.png; break;
      case OutgoingFormat::Dib: bytes = &picture_.dib; break;
      case OutgoingFormat::FileDescriptor: bytes = &descriptor_; break;
    }
  }
  // An empty byte set counts as not ours: with no bitmap data, a CF_DIB request falls through to
  // stored_ in GetData.
  return bytes && !bytes->empty() ? bytes : nullptr;
}

// Matches on format number and on any medium kind both sides allow; a stored ISTREAM answers a
// request for HGLOBAL|ISTREAM.
int PictureDataObject::stored(const FORMATETC& f) const {
  for (size_t i = 0; i < stored_.size(); ++i)
    if (stored_[i].format.cfFormat == f.cfFormat && (stored_[i].medium.tymed & f.tymed)) return static_cast<int>(i);
  return -1;
}

HRESULT PictureDataObject::GetData(FORMATETC* f, STGMEDIUM* medium) {
  if (!f || !medium) return E_INVALIDARG;
  *medium = STGMEDIUM{};
  if (const ByteSet* bytes = ours(*f)) {
    // Our bytes only come as global memory; a request that excludes it is refused, not passed on
    // to stored_.
    if (!(f->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    // A fresh copy each time, which the receiver owns and frees.
    medium->hGlobal = global_copy(bytes->data(), bytes->size());
    if (!medium->hGlobal) return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    return S_OK;
  }
  const int i = stored(*f);
  if (i < 0) return DV_E_FORMATETC;
  // Stored data is duplicated so the caller's release leaves our entry intact.
  return duplicate(stored_[static_cast<size_t>(i)].medium, *medium) ? S_OK : E_OUTOFMEMORY;
}

HRESULT PictureDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT PictureDataObject::QueryGetData(FORMATETC* f) {
  if (!f) return E_INVALIDARG;
  if (ours(*f)) return (f->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_TYMED;
  return stored(*f) >= 0 ? S_OK : DV_E_FORMATETC;
}

// Each format is its own canonical form; only the target-device pointer is dropped.
HRESULT PictureDataObject::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) {
  if (!in || !out) return E_INVALIDARG;
  *out = *in;
  out->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

HRESULT PictureDataObject::SetData(FORMATETC* f, STGMEDIUM* medium, BOOL release) {
  if (!f || !medium) return E_INVALIDARG;
  if (ours(*f)) return DV_E_FORMATETC;  // the picture's own formats stay as they are
  // Only the two kinds duplicate() can copy are accepted, so every stored entry can be handed out
  // later.
  if (medium->tymed != TYMED_HGLOBAL && medium->tymed != TYMED_ISTREAM) return DV_E_TYMED;
  Stored entry{*f, STGMEDIUM{}};
  // No pointer into the caller's memory is kept, and the stored kind is exactly the one received,
  // which stored() later matches against.
  entry.format.ptd = nullptr;
  entry.format.tymed = medium->tymed;
  if (release) entry.medium = *medium;  // ours now, released with this object
  else if (!duplicate(*medium, entry.medium)) return E_OUTOFMEMORY;
  // Setting a format again releases and replaces its earlier medium, keeping one entry per format
  // number.
  for (Stored& s : stored_)
    if (s.format.cfFormat == f->cfFormat) {
      ReleaseStgMedium(&s.medium);
      s = entry;
      return S_OK;
    }
  stored_.push_back(entry);
  return S_OK;
}

HRESULT PictureDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  // Each slot is filled and kept only when ours() has bytes for it, otherwise the next format
  // overwrites it; with empty bitmap data, 3 of the 4 formats are listed.
  FORMATETC formats[kOutgoingOrder.size()];
  UINT count = 0;
  for (OutgoingFormat o : kOutgoingOrder) {
    formats[count] = format_etc(clipboard_format(o));
    if (ours(formats[count])) ++count;
  }
  return SHCreateStdEnumFmtEtc(count, formats, out);
}

HRESULT PictureDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT PictureDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT PictureDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

}  // namespace kestrune
