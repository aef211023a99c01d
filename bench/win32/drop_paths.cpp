// What a drop costs the GUI thread while the drag source waits: the drop target's own Drop,
// in-process, with data objects as hostile or careless sources offer them. One case per
// process (the private-bytes sampler's peak is the process's):
//   descriptor       a FileGroupDescriptor of 808,540 entries (256 MiB), the picture first
//   ahead-stream     a 255 MiB file that is not a picture ahead of the picture, as a stream
//   ahead-global     the same in global memory
//   delivered        a 200 MiB virtual file, a stream that starts like a PNG, until the event
// Streams are made as they are read (the source holds none of their bytes, as a source in
// another process holds none in this one). Printed: the time inside Drop and the part of it
// spent in the source's GetData, the time to the event, and the peak private bytes above
// those before the drop, beside what the source's GetData allocates in this process.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

#include "bench_modes.h"
#include "bench_window.h"
#include "dropped_data.h"
#include "figures.h"
#include "made_stream.h"
#include "support/pixels.h"  // pump_messages
#include "ui/control_numbers.h"
#include "ui/control_properties.h"
#include "ui/exchange/drop_target.h"

namespace ids = kestrune::ids;

namespace bench {

namespace {

using test_support::DroppedData;
using test_support::Offer;

// A 1 x 1 PNG.
const unsigned char kTinyPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
    0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
    0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

CLIPFORMAT registered(const char* name) { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA(name)); }

// The offered data with the source's time in GetData kept (a made stream's reads are not in
// it).
class Source final : public IDataObject {
 public:
  explicit Source(DroppedData* offered) : offered_(offered) {}
  double get_data_ms = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
      *out = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // on the bench's stack
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* medium) override {
    const double start = now_ms();
    const HRESULT hr = offered_->GetData(f, medium);
    get_data_ms += now_ms() - start;
    return hr;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override { return offered_->QueryGetData(f); }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* f, FORMATETC* out) override {
    return offered_->GetCanonicalFormatEtc(f, out);
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    return offered_->EnumFormatEtc(direction, out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  DroppedData* offered_;
};

// A file of `size` bytes starting with `head`, as a stream made as it is read.
Offer made_file(LONG index, std::vector<char> head, uint64_t size) {
  Offer offer{registered(CFSTR_FILECONTENTS), {}, TYMED_ISTREAM, index};
  offer.make_stream = [head, size] { return new test_support::MadeStream(head, size); };
  return offer;
}

}  // namespace

int drop_paths(const std::string& which) {
  auto window = build_main_window();
  kestrune::DropTarget* target = kestrune::drop_target(ids::kMainWindow, ids::kDropObject1);
  if (!window || !target) {
    std::printf("the main window could not be built\n");
    return 1;
  }
  target->object().take_picture_data = true;
  target->object().accept[3] = true;
  bool delivered = false;
  size_t delivered_bytes = 0;
  int copied = -1;
  target->on_files_dropped = [&](kestrune::DroppedItems items) {
    delivered = true;
    delivered_bytes = items.bytes.size();
    copied = static_cast<int>(items.copied);
  };

  const CLIPFORMAT descriptor = registered(CFSTR_FILEDESCRIPTORA), contents = registered(CFSTR_FILECONTENTS);
  const std::vector<char> png(std::begin(kTinyPng), std::end(kTinyPng));
  std::vector<Offer> offers;
  double source_mb = 0;  // what the source's GetData allocates in this process for the media asked for
  const uint64_t ahead = uint64_t{255} << 20;
  if (which == "descriptor") {
    offers.push_back({descriptor, test_support::long_file_group_descriptor(808540, {png.size()})});
    offers.push_back({contents, png, TYMED_HGLOBAL, 0});
    source_mb = offers[0].bytes.size() / 1048576.0;
  } else if (which == "ahead-stream") {
    offers.push_back({descriptor, test_support::long_file_group_descriptor(2, {ahead, png.size()})});
    offers.push_back({contents, png, TYMED_HGLOBAL, 1});
    offers.push_back(made_file(0, std::vector<char>(64, 'x'), ahead));
  } else if (which == "ahead-global") {
    offers.push_back({descriptor, test_support::long_file_group_descriptor(2, {ahead, png.size()})});
    offers.push_back({contents, std::vector<char>(size_t(ahead), 'x'), TYMED_HGLOBAL, 0});
    offers.push_back({contents, png, TYMED_HGLOBAL, 1});
    source_mb = ahead / 1048576.0;
  } else if (which == "delivered") {
    const uint64_t size = uint64_t{200} << 20;
    offers.push_back({descriptor, test_support::long_file_group_descriptor(1, {size})});
    offers.push_back(made_file(0, png, size));
  } else {
    std::printf("unknown case %s\n", which.c_str());
    return 2;
  }
  DroppedData* offered = DroppedData::offering(std::move(offers));
  Source source(offered);
  IDataObject* data = &source;

  Sampler sampler;
  Sleep(20);
  const double before_mb = sampler.take();
  IDropTarget* drop = &target->object();
  const POINTL pt{0, 0};
  DWORD effect = DROPEFFECT_COPY;
  drop->DragEnter(data, 0, pt, &effect);
  effect = DROPEFFECT_COPY;
  const double start = now_ms();
  drop->Drop(data, 0, pt, &effect);
  const double in_drop = now_ms() - start;
  while (!delivered && now_ms() - start < 60000) pump_messages(1);
  const double to_event = now_ms() - start;
  Sleep(20);
  const double peak_mb = sampler.take() - before_mb;
  offered->Release();

  std::printf("drop %-13s inside Drop %7.1f ms (in the source's GetData %7.1f) | to the event %7.1f ms | "
              "peak private bytes +%6.1f MB (the source's media %6.1f MB) | event: %s, kind %d, %zu bytes\n",
              which.c_str(), in_drop, source.get_data_ms, to_event, peak_mb, source_mb, delivered ? "yes" : "no",
              copied, delivered_bytes);
  const std::string key = "drop_paths." + which;
  figure(key + ".in_drop_ms", in_drop);
  figure(key + ".in_source_ms", source.get_data_ms);
  figure(key + ".peak_mb", peak_mb);
  figure(key + ".source_mb", source_mb);
  return 0;
}

}  // namespace bench
