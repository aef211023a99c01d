// The system drop-target interface of a DropTarget component. It lives exactly as long as
// its component: the reference count is kept for COM's sake but never frees the object.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <functional>
#include <string>

#include "ui/exchange/dropped_items.h"

#include "ui/win32_handles.h"

namespace kestrune {

enum class DropEvent { Text = 0, Html = 1, Link = 2, Files = 3 };

// Whether a drag is over one of the program's drop targets, from its entering until it
// leaves or is dropped (the drop delivered). Talking to the drag's source dispatches posted
// messages meanwhile: work that would open a box waits for this to end.
bool drag_over_this_program();

class DropTargetObject final : public IDropTarget {
 public:
  DropTargetObject();
  ~DropTargetObject();
  DropTargetObject(const DropTargetObject&) = delete;
  DropTargetObject& operator=(const DropTargetObject&) = delete;

  // Switches of the data kinds taken (properties 8 to 11 of the component).
  bool accept[4] = {false, false, false, false};
  HWND target_window = nullptr;  // named to the drag-image helper on drag enter
  // Where files are taken, a drag that offers no file list but a picture (a virtual file,
  // PNG or bitmap data, picture_data_copy.h) is taken too: copied during the drop and
  // delivered as a files event whose items hold the copy.
  bool take_picture_data = false;
  // Takes what a drop gave (the bytes are moved on, never copied). It runs inside Drop and
  // may only keep the items for later.
  std::function<void(DropEvent, DroppedItems)> deliver;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDropTarget
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;

  bool acceptable() const { return acceptable_; }

 private:
  bool offers(IDataObject* data, CLIPFORMAT format) const;
  void deliver_text(IDataObject* data, CLIPFORMAT format, DropEvent event);
  void deliver_files(IDataObject* data);
  void drag_ended();

  LONG references_ = 1;
  bool acceptable_ = false;
  bool drag_over_ = false;  // counted in drag_over_this_program()
  CLIPFORMAT html_format_;
  CLIPFORMAT link_format_;
  UniqueCom<IDropTargetHelper> helper_;  // the system's drag image, when it has one
};

}  // namespace kestrune
