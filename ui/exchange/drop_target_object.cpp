#include "ui/exchange/drop_target_object.h"

#include <shellapi.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/exchange/drag_out.h"
#include "ui/exchange/drop_reading.h"
#include "ui/exchange/drop_rules.h"
#include "ui/exchange/picture_data_copy.h"
#include "ui/exchange/received_medium.h"

namespace kestrune {

namespace {

// Drags over one of this program's drop targets now, and when one last said so (GUI thread
// only).
int g_drags_over = 0;
DWORD g_last_drag_news = 0;
constexpr DWORD kDragSilenceMs = 3000;

FORMATETC global_format(CLIPFORMAT format) {
  return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

}  // namespace

DropTargetObject::DropTargetObject()
    : html_format_(static_cast<CLIPFORMAT>(RegisterClipboardFormatA("HTML Format"))),
      link_format_(static_cast<CLIPFORMAT>(RegisterClipboardFormatA("UniformResourceLocator"))) {
  if (FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDropTargetHelper,
                              helper_.put())))
    helper_.reset();
}

DropTargetObject::~DropTargetObject() { drag_ended(); }

// A drag holds a mouse button down, and its source keeps telling the target where it is: a
// drag whose source ended without a leave or a drop (one that died) is over once no button
// is held and it has said nothing for a while.
bool drag_over_this_program() {
  if (g_drags_over <= 0) return false;
  const bool button_held =
      ((GetAsyncKeyState(VK_LBUTTON) | GetAsyncKeyState(VK_RBUTTON) | GetAsyncKeyState(VK_MBUTTON)) & 0x8000) != 0;
  return button_held || GetTickCount() - g_last_drag_news < kDragSilenceMs;
}

void DropTargetObject::drag_ended() {
  if (!drag_over_) return;
  drag_over_ = false;
  --g_drags_over;
}

HRESULT DropTargetObject::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
    *out = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG DropTargetObject::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

// The component owns the object; a count reaching zero does not free it.
ULONG DropTargetObject::Release() { return static_cast<ULONG>(InterlockedDecrement(&references_)); }

bool DropTargetObject::offers(IDataObject* data, CLIPFORMAT format) const {
  FORMATETC f = global_format(format);
  return data && data->QueryGetData(&f) == S_OK;
}

HRESULT DropTargetObject::DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) {
  if (!drag_over_) {
    drag_over_ = true;
    ++g_drags_over;
  }
  g_last_drag_news = GetTickCount();
  if (helper_) {
    POINT p{pt.x, pt.y};
    helper_->DragEnter(target_window, data, &p, *effect);
  }
  // Text, files, link, HTML, in this order, among the kinds switched on; the first one
  // available ends the check. The picture dragged out of this program is refused: dropped
  // back, it would become its own avatar.
  const CLIPFORMAT formats[4] = {CF_TEXT, CF_HDROP, link_format_, html_format_};
  const int kinds[4] = {0, 3, 2, 1};
  acceptable_ = false;
  for (int i = 0; i < 4 && !dragging_picture_out(); ++i) {
    if (!accept[kinds[i]]) continue;
    acceptable_ = offers(data, formats[i]) || (kinds[i] == 3 && take_picture_data && offers_picture_data(data));
    if (acceptable_) break;
  }
  *effect = drop_effect(acceptable_, keys, *effect);
  return S_OK;
}

HRESULT DropTargetObject::DragOver(DWORD keys, POINTL pt, DWORD* effect) {
  g_last_drag_news = GetTickCount();
  if (helper_) {
    POINT p{pt.x, pt.y};
    helper_->DragOver(&p, *effect);
  }
  *effect = drop_effect(acceptable_, keys, *effect);
  return S_OK;
}

HRESULT DropTargetObject::DragLeave() {
  if (helper_) helper_->DragLeave();
  acceptable_ = false;
  drag_ended();
  return S_OK;
}

HRESULT DropTargetObject::Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) {
  if (helper_) {
    POINT p{pt.x, pt.y};
    helper_->Drop(data, &p, *effect);
  }
  *effect = drop_effect(acceptable_, keys, *effect);
  if (*effect != kDropNone && data) {
    DropReading reading;
    if (accept[0] && !offers(data, html_format_)) deliver_text(data, CF_TEXT, DropEvent::Text);
    if (accept[1]) deliver_text(data, html_format_, DropEvent::Html);
    if (accept[2]) deliver_text(data, link_format_, DropEvent::Link);
    if (accept[3]) {
      if (offers(data, CF_HDROP)) {
        deliver_files(data);
      } else if (take_picture_data && offers_picture_data(data)) {
        DroppedItems items;
        copy_picture_data(data, items);  // the data object is valid only now
        if (deliver) deliver(DropEvent::Files, std::move(items));
      }
    }
  }
  acceptable_ = false;
  drag_ended();
  // Failure in every case: the drag source must never treat the drop as a completed move
  // (a Shift-drag would otherwise let it delete the user's file).
  return E_FAIL;
}

void DropTargetObject::deliver_text(IDataObject* data, CLIPFORMAT format, DropEvent event) {
  ReceivedMedium m;
  if (!m.get(data, global_format(format))) return;
  const SIZE_T size = GlobalSize(m.global());
  std::string text;
  {
    GlobalLockGuard locked(m.global());
    if (!locked.get()) return;
    const auto* chars = static_cast<const char*>(locked.get());
    text.assign(chars, std::find(chars, chars + size, '\0'));  // up to its terminator, within the block
  }
  DroppedItems items;
  items.text = std::move(text);
  if (deliver) deliver(event, std::move(items));
}

void DropTargetObject::deliver_files(IDataObject* data) {
  DroppedItems items;
  if (read_file_list(data, items) && deliver) deliver(DropEvent::Files, std::move(items));
}

}  // namespace kestrune
