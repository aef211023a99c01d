/*
 * Implements a COM IDataObject over a list of Offers. The factories build offers (CF_HDROP blocks,
 * CF_TEXT, or any list), find matches a FORMATETC to the first fitting offer, and GetData hands
 * back a new medium built from that offer. Reference counts are interlocked, and the object
 * deletes itself when the count reaches zero. The two free functions build FILEGROUPDESCRIPTOR
 * blocks for offers of virtual files.
 */
#include "dropped_data.h"

#include <shlobj.h>

#include <cstring>

namespace test_support {

// CF_HDROP: a DROPFILES header, then the ANSI paths, each NUL-terminated, and one more NUL.
DroppedData* DroppedData::files(const std::vector<std::string>& paths) {
  // pFiles is the offset of the path list from the block's start, directly after the header; pt
  // and fNC stay zero.
  DROPFILES header = {};
  header.pFiles = sizeof header;
  header.fWide = FALSE;
  std::vector<char> block(reinterpret_cast<char*>(&header), reinterpret_cast<char*>(&header) + sizeof header);
  // Each path is copied with its NUL; an empty list leaves the header and a single NUL.
  for (const std::string& p : paths) block.insert(block.end(), p.c_str(), p.c_str() + p.size() + 1);
  block.push_back('\0');
  return new DroppedData({Offer{CF_HDROP, std::move(block)}});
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
  // The list ends with one wide NUL.
  block.insert(block.end(), sizeof(wchar_t), '\0');
  return new DroppedData({Offer{CF_HDROP, std::move(block)}});
}

DroppedData* DroppedData::text(const std::string& text) {
  // The text is copied with its terminating NUL.
  return new DroppedData({Offer{CF_TEXT, std::vector<char>(text.c_str(), text.c_str() + text.size() + 1)}});
}

HRESULT DroppedData::QueryInterface(REFIID riid, void** out) {
  // Both interfaces get the same pointer, and each success adds a reference.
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

// Returns the count after the decrement; once it is 0 the object is gone.
ULONG DroppedData::Release() {
  const LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

DroppedData* DroppedData::offering(std::vector<Offer> offers) { return new DroppedData(std::move(offers)); }

std::vector<char> file_group_descriptor(const std::vector<std::wstring>& names, const std::vector<size_t>& sizes) {
  // The cItems field, then one descriptor per name. The block is sized here because the struct
  // declares only one fgd entry.
  std::vector<char> block(sizeof(UINT) + names.size() * sizeof(FILEDESCRIPTORW), 0);
  auto* group = reinterpret_cast<FILEGROUPDESCRIPTORW*>(block.data());
  group->cItems = static_cast<UINT>(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    FILEDESCRIPTORW& d = group->fgd[i];
    d.dwFlags = FD_FILESIZE;
    // Only the low 32 bits of each size are kept; sizes needs at least one entry per name.
    d.nFileSizeLow = static_cast<DWORD>(sizes[i]);
    // Names longer than MAX_PATH - 1 characters are cut short.
    lstrcpynW(d.cFileName, names[i].c_str(), MAX_PATH);
  }
  return block;
}

std::vector<char> long_file_group_descriptor(uint32_t count, const std::vector<uint64_t>& sizes) {
  std::vector<char> block(sizeof(UINT) + size_t(count) * sizeof(FILEDESCRIPTORA), 0);
  auto* group = reinterpret_cast<FILEGROUPDESCRIPTORA*>(block.data());
  group->cItems = count;
  for (uint32_t i = 0; i < count; ++i) {
    FILEDESCRIPTORA& d = group->fgd[i];
    // Entries past the end of sizes get a size of 1.
    const uint64_t size = i < sizes.size() ? sizes[i] : 1;
    d.dwFlags = FD_FILESIZE;
    d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d.nFileSizeLow = static_cast<DWORD>(size);
    // Fills every character but the last, which stays 0 from the zeroed block, giving a name of
    // MAX_PATH - 1 characters.
    std::memset(d.cFileName, 'n', sizeof d.cFileName - 1);
  }
  return block;
}

// The first offer in list order wins. It needs the same format, an overlapping medium (or
// any_medium_asked), and a matching index unless either side is -1.
const Offer* DroppedData::find(const FORMATETC* f) const {
  if (!f) return nullptr;
  for (const Offer& o : offers_)
    if (o.format == f->cfFormat && ((f->tymed & o.tymed) || o.any_medium_asked) &&
        (o.index == -1 || f->lindex == -1 || o.index == f->lindex))
      return &o;
  return nullptr;
}

HRESULT DroppedData::QueryGetData(FORMATETC* f) { return find(f) ? S_OK : DV_E_FORMATETC; }

HRESULT DroppedData::GetData(FORMATETC* f, STGMEDIUM* medium) {
  // The hook runs even for requests that then fail.
  if (while_getting && f) while_getting(*f);
  const Offer* o = find(f);
  // Stricter than find: an offer with a fixed index rejects lindex -1 here, though QueryGetData
  // accepts it.
  if (!o || (o->index != -1 && f->lindex != o->index)) return DV_E_FORMATETC;
  medium->pUnkForRelease = nullptr;  // the receiver frees what it is given
  if (o->tymed == TYMED_FILE) {
    // Widens the path byte by byte into a UTF-16 string.
    const std::wstring path(o->bytes.begin(), o->bytes.end());
    // The size includes the terminator.
    const size_t size = (path.size() + 1) * sizeof(wchar_t);
    medium->tymed = TYMED_FILE;
    medium->lpszFileName = static_cast<LPOLESTR>(CoTaskMemAlloc(size));
    std::memcpy(medium->lpszFileName, path.c_str(), size);
    return S_OK;
  }
  // The stream from make_stream is handed over as it is returned, with whatever reference it
  // carries.
  if (o->tymed == TYMED_ISTREAM && o->make_stream) {
    medium->tymed = TYMED_ISTREAM;
    medium->pstm = o->make_stream();
    return S_OK;
  }
  // Every other case copies bytes into new movable global memory.
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, o->bytes.size());
  if (!copy) return E_OUTOFMEMORY;
  std::memcpy(GlobalLock(copy), o->bytes.data(), o->bytes.size());
  GlobalUnlock(copy);
  if (o->tymed == TYMED_ISTREAM) {
    IStream* stream = nullptr;
    // With TRUE, the stream frees the memory on its last release; if creating it fails, the memory
    // is freed here.
    if (CreateStreamOnHGlobal(copy, TRUE, &stream) != S_OK) {
      GlobalFree(copy);
      return E_OUTOFMEMORY;
    }
    medium->tymed = TYMED_ISTREAM;
    medium->pstm = stream;
    return S_OK;
  }
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = copy;
  return S_OK;
}

HRESULT DroppedData::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
  out->ptd = nullptr;
  return E_NOTIMPL;
}

// Lists each offer once, with its own index and medium, duplicates included.
HRESULT DroppedData::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (direction != DATADIR_GET) return E_NOTIMPL;
  std::vector<FORMATETC> formats;
  for (const Offer& o : offers_) formats.push_back(FORMATETC{o.format, nullptr, DVASPECT_CONTENT, o.index, o.tymed});
  return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), out);
}

}  // namespace test_support
