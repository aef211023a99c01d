// A minimal IDataObject offering files (CF_HDROP) or text (CF_TEXT) in global memory, as a
// drag source such as the shell's would.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

// Reference-counted by hand. Every method except QueryInterface, GetData and QueryGetData reports
// that it is not supported, so a receiver cannot enumerate formats and must ask for one by name.
class TestDataObject final : public IDataObject {
 public:
  static TestDataObject* files(const std::vector<std::string>& paths);
  static TestDataObject* text(const std::string& text);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
  // ptd is cleared so that a caller reading the result sees no device target.
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  CLIPFORMAT format_ = 0;
  std::vector<char> block_;
  // Starts at one for the pointer a factory returns; Release deletes the object when the count
  // reaches zero.
  ULONG refs_ = 1;
};
