// The data object that carries the picture out, to the clipboard and in a drag: the formats
// of kOutgoingOrder, each handed out as a fresh block of global memory. What receivers and
// the system's drag-image helper store in it (SetData: the drag image, "Performed
// DropEffect" and the like) is kept and given back, but never offered in the enumeration.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <vector>

#include "ui/exchange/outgoing_picture.h"

namespace kestrune {

class PictureDataObject final : public IDataObject {
 public:
  // Starts with one reference, which the caller releases.
  static PictureDataObject* create(OutgoingPicture picture);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDataObject
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override;
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override;
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override;

  const OutgoingPicture& picture() const { return picture_; }

 private:
  explicit PictureDataObject(OutgoingPicture picture);
  ~PictureDataObject();
  // The bytes that answer `format`, or null when it is none of ours.
  const ByteSet* ours(const FORMATETC& format) const;
  // Index into stored_, or -1.
  int stored(const FORMATETC& format) const;

  LONG references_ = 1;
  OutgoingPicture picture_;
  ByteSet descriptor_;
  struct Stored {
    FORMATETC format;
    STGMEDIUM medium;
  };
  std::vector<Stored> stored_;
};

// The registered numbers of the outgoing formats.
CLIPFORMAT clipboard_format(OutgoingFormat format);

}  // namespace kestrune
