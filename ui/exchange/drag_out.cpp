#include "ui/exchange/drag_out.h"

#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>

#include "ui/exchange/picture_data_object.h"
#include "ui/win32_handles.h"

namespace kestrune {

namespace {

bool g_dragging = false;

// The drag image is the picture made small; Explorer's own images are no larger.
constexpr int kDragImageSide = 256;

// Lives for one drag on the stack: the system's references never free it.
class DropSource final : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropSource)) {
      *out = static_cast<IDropSource*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Esc, or the right button pressed as well, cancels; letting go of the left button drops.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape || (keys & MK_RBUTTON)) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// The picture of a packed 24-bit DIB, scaled to fit kDragImageSide, as an opaque 32-bit
// bitmap for the drag-image helper; `grip` is scaled with it. Null when it cannot be made.
HBITMAP drag_image(const ByteSet& dib, POINT& grip, SIZE& size) {
  if (dib.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER source{};
  std::memcpy(&source, dib.data(), sizeof source);
  const int width = source.biWidth, height = source.biHeight < 0 ? -source.biHeight : source.biHeight;
  if (width <= 0 || height <= 0 || source.biBitCount != 24 || source.biSize < sizeof source) return nullptr;
  const double scale = std::min(1.0, double(kDragImageSide) / std::max(width, height));
  size = SIZE{std::max(1, int(width * scale)), std::max(1, int(height * scale))};
  grip = POINT{LONG(grip.x * scale), LONG(grip.y * scale)};

  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  WindowDc screen(nullptr);
  UniqueBitmap image(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  UniqueMemDc dc(CreateCompatibleDC(screen.get()));
  if (!image || !dc || !bits) return nullptr;
  {
    SelectGuard select(dc.get(), image.get());
    SetStretchBltMode(dc.get(), HALFTONE);
    SetBrushOrgEx(dc.get(), 0, 0, nullptr);
    const auto* packed = reinterpret_cast<const BITMAPINFO*>(dib.data());
    if (StretchDIBits(dc.get(), 0, 0, size.cx, size.cy, 0, 0, width, height, dib.data() + source.biSize, packed,
                      DIB_RGB_COLORS, SRCCOPY) == 0)
      return nullptr;
  }
  GdiFlush();
  // GDI leaves the alpha bytes at 0, which the helper would take as fully transparent.
  auto* pixel = static_cast<uint8_t*>(bits);
  for (long i = 0; i < long(size.cx) * size.cy; ++i) pixel[4 * i + 3] = 0xFF;
  return image.release();
}

// Hands the drag image to the system's helper, where it has one (Wine's may not draw it).
void attach_drag_image(IDataObject* data, const ByteSet& dib, POINT grip) {
  UniqueCom<IDragSourceHelper> helper;
  if (FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDragSourceHelper,
                              helper.put())))
    return;
  SHDRAGIMAGE image{};
  image.ptOffset = grip;
  image.hbmpDragImage = drag_image(dib, image.ptOffset, image.sizeDragImage);
  image.crColorKey = CLR_NONE;
  if (!image.hbmpDragImage) return;
  // On success the helper owns the bitmap.
  if (FAILED(helper->InitializeFromBitmap(&image, data))) DeleteObject(image.hbmpDragImage);
}

}  // namespace

bool dragging_picture_out() { return g_dragging; }

DragOutEnd drag_picture_out(OutgoingPicture picture, POINT grip) {
  if (g_dragging || (picture.dib.empty() && picture.png.empty())) return DragOutEnd::Failed;
  PictureDataObject* object = PictureDataObject::create(std::move(picture));
  UniqueCom<IDataObject> data(object);
  attach_drag_image(data.get(), object->picture().dib, grip);
  DropSource source;
  DWORD effect = DROPEFFECT_NONE;
  g_dragging = true;
  // Copy only: the picture stays where it is whatever the keys say.
  const HRESULT hr = DoDragDrop(data.get(), &source, DROPEFFECT_COPY, &effect);
  g_dragging = false;
  if (hr == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE) return DragOutEnd::Dropped;
  return hr == DRAGDROP_S_CANCEL || hr == DRAGDROP_S_DROP ? DragOutEnd::Cancelled : DragOutEnd::Failed;
}

}  // namespace kestrune
