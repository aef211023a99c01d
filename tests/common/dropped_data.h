// A data object as a drag source such as the shell's offers it: files (CF_HDROP, ANSI or UTF-16 paths)
// or text (CF_TEXT) in global memory; or as browsers, zip folders and screenshot tools offer
// pictures: any formats, in global memory or as a stream, by index (virtual files). Shared by the in-process tests, which hand it to the
// drop target directly, and the end-to-end driver, which drags it with DoDragDrop.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <functional>
#include <string>
#include <vector>

namespace test_support {

// One format on offer: its bytes, as global memory or a stream, for one index or any (-1).
struct Offer {
  Offer(CLIPFORMAT format, std::vector<char> bytes, DWORD tymed = TYMED_HGLOBAL, LONG index = -1)
      : format(format), bytes(std::move(bytes)), tymed(tymed), index(index) {}
  CLIPFORMAT format;
  std::vector<char> bytes;
  DWORD tymed;
  LONG index;
  // A careless source: it answers whatever medium is asked for with its own kind
  // (TYMED_FILE: the file named by `bytes`, an ANSI path).
  bool any_medium_asked = false;
  // TYMED_ISTREAM: the stream handed over instead of one over a copy of `bytes`.
  std::function<IStream*()> make_stream;
};

// A FILEGROUPDESCRIPTORW block naming `names`, each with its size.
std::vector<char> file_group_descriptor(const std::vector<std::wstring>& names, const std::vector<size_t>& sizes);
// A FILEGROUPDESCRIPTORA block of `count` entries as a hostile list has them, every name as
// long as a name can be: `sizes` for the first ones, one byte for the rest.
std::vector<char> long_file_group_descriptor(uint32_t count, const std::vector<uint64_t>& sizes);

class DroppedData final : public IDataObject {
 public:
  // Each starts with one reference, which the caller releases.
  static DroppedData* files(const std::vector<std::string>& paths);
  static DroppedData* wide_files(const std::vector<std::wstring>& paths);  // UTF-16 paths
  static DroppedData* text(const std::string& text);
  static DroppedData* offering(std::vector<Offer> offers);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override;
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

  // Runs at the start of each GetData (a source that does work of its own meanwhile).
  std::function<void(const FORMATETC&)> while_getting;

 private:
  explicit DroppedData(std::vector<Offer> offers) : offers_(std::move(offers)) {}
  ~DroppedData() = default;
  const Offer* find(const FORMATETC* f) const;
  std::vector<Offer> offers_;  // what GetData copies into global memory or a stream
  LONG refs_ = 1;
};

}  // namespace test_support
