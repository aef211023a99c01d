#include "ui/exchange/picture_data_copy.h"

#include <shellapi.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "ui/exchange/drop_files_block.h"
#include "ui/exchange/drop_rules.h"
#include "ui/exchange/file_limits.h"
#include "ui/exchange/piece_copy.h"
#include "ui/exchange/received_medium.h"
#include "ui/memory_policy.h"
#include "ui/picture/core/recognize.h"
#include "ui/win32_handles.h"

namespace kestrune {

namespace {

struct Formats {
  CLIPFORMAT descriptor_wide, descriptor_ansi, contents, png;
};

const Formats& formats() {
  auto registered = [](const char* name) { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA(name)); };
  static const Formats f{registered("FileGroupDescriptorW"), registered("FileGroupDescriptor"),
                         registered("FileContents"), registered("PNG")};
  return f;
}

FORMATETC format_of(CLIPFORMAT format, DWORD tymed = TYMED_HGLOBAL, LONG index = -1) {
  return FORMATETC{format, nullptr, DVASPECT_CONTENT, index, tymed};
}

bool has(IDataObject* data, CLIPFORMAT format, DWORD tymed = TYMED_HGLOBAL, LONG index = -1) {
  FORMATETC f = format_of(format, tymed, index);
  return data->QueryGetData(&f) == S_OK;
}

// TooSlow: the deadline of the drop or paste passed first.
enum class Copy { Done, TooLarge, Failed, TooSlow };

// The copying for one drop or paste: one deadline for every source tried.
class CopyClock {
 public:
  CopyClock() { start(); }
  void start() { deadline_ = GetTickCount64() + kCopyDeadlineMs; }
  bool passed() const { return GetTickCount64() >= deadline_; }

 private:
  ULONGLONG deadline_ = 0;
};

// `size` bytes at `bytes` appended to `out` a piece at a time.
Copy copy_bytes(const uint8_t* bytes, uint64_t size, const CopyClock& clock, ByteSet& out) {
  if (size == 0) return Copy::Failed;
  if (size > kMaxReadFileSize) return Copy::TooLarge;
  try {
    FileSizedAllocations file_sized;
    out.reserve(out.size() + static_cast<size_t>(size));
    for (uint64_t at = 0; at < size;) {
      if (clock.passed()) return Copy::TooSlow;
      const size_t piece = static_cast<size_t>(std::min<uint64_t>(kCopyPiece, size - at));
      out.insert(out.end(), bytes + at, bytes + at + piece);
      at += piece;
    }
  } catch (const std::bad_alloc&) {
    return Copy::TooLarge;
  }
  return Copy::Done;
}

// The bytes of global memory: the block may be larger than its contents, so only `known`
// bytes are taken when the owner said how many.
uint64_t global_contents_size(HGLOBAL global, uint64_t known) {
  const uint64_t size = GlobalSize(global);
  return known && known < size ? known : size;
}

// Global memory whole.
Copy copy_global(HGLOBAL global, uint64_t known, const CopyClock& clock, ByteSet& out) {
  const uint64_t size = global_contents_size(global, known);
  if (size > kMaxReadFileSize) return Copy::TooLarge;
  GlobalLockGuard locked(global);
  if (!locked.get()) return Copy::Failed;
  return copy_bytes(static_cast<const uint8_t*>(locked.get()), size, clock, out);
}

// Global memory whole when its first bytes, looked at where they lie, are a picture.
Copy copy_global_picture(HGLOBAL global, uint64_t known, const CopyClock& clock, ByteSet& out) {
  const uint64_t size = global_contents_size(global, known);
  if (size > kMaxReadFileSize) return Copy::TooLarge;
  GlobalLockGuard locked(global);
  if (!locked.get()) return Copy::Failed;
  const auto* bytes = static_cast<const uint8_t*>(locked.get());
  if (recognize_picture(bytes, static_cast<size_t>(std::min<uint64_t>(size, kRecognitionWindow))) == PictureKind::Unknown)
    return Copy::Failed;
  return copy_bytes(bytes, size, clock, out);
}

// Reads `stream` on after the bytes `out` holds, until it ends or `out` holds `enough`
// bytes; never past the file limit. The pieces go straight into the room `out` has; with no
// room left (the stream is as long as it said, or said nothing) a small piece shows first
// whether there is more, so that its end costs no room.
Copy read_stream(IStream* stream, uint64_t enough, const CopyClock& clock, ByteSet& out) {
  uint8_t probe[4096];
  try {
    FileSizedAllocations file_sized;
    while (out.size() < enough) {
      if (clock.passed()) return Copy::TooSlow;
      const uint64_t have = out.size(), room = out.capacity() - have;
      uint32_t ask = static_cast<uint32_t>(std::min<uint64_t>(next_piece(have, kMaxReadFileSize), enough - have));
      ask = static_cast<uint32_t>(std::min<uint64_t>(ask, room ? room : sizeof probe));
      if (room) out.resize(static_cast<size_t>(have + ask));
      uint8_t* into = room ? out.data() + have : probe;
      ULONG got = 0;
      const HRESULT hr = stream->Read(into, ask, &got);
      const PieceVerdict verdict = FAILED(hr) ? PieceVerdict::End : judge_piece(have, ask, got, kMaxReadFileSize);
      if (room) out.resize(static_cast<size_t>(have + (verdict == PieceVerdict::Take ? got : 0)));
      else if (verdict == PieceVerdict::Take) out.insert(out.end(), probe, probe + got);
      if (FAILED(hr)) return Copy::Failed;
      switch (verdict) {
        case PieceVerdict::Take: break;
        case PieceVerdict::End: return Copy::Done;
        case PieceVerdict::Overrun: return Copy::Failed;
        case PieceVerdict::TooLarge: return Copy::TooLarge;
      }
      if (hr == S_FALSE) return Copy::Done;  // fewer than asked: its end
    }
  } catch (const std::bad_alloc&) {
    return Copy::TooLarge;
  }
  return Copy::Done;
}

// A stream whole when its first bytes are a picture. Its stated size is believed only to
// refuse it early and to make room once.
Copy copy_stream_picture(IStream* stream, const CopyClock& clock, ByteSet& out) {
  STATSTG stat{};
  const bool stated = stream->Stat(&stat, STATFLAG_NONAME) == S_OK;
  if (stated && stat.cbSize.QuadPart > kMaxReadFileSize) return Copy::TooLarge;
  Copy copied = read_stream(stream, kRecognitionWindow, clock, out);
  if (copied != Copy::Done) return copied;
  if (recognize_picture(out.data(), out.size()) == PictureKind::Unknown) return Copy::Failed;
  if (stated && stat.cbSize.QuadPart > out.size()) {
    try {
      FileSizedAllocations file_sized;
      out.reserve(static_cast<size_t>(stat.cbSize.QuadPart));
    } catch (const std::bad_alloc&) {
      return Copy::TooLarge;
    }
  }
  copied = read_stream(stream, kMaxReadFileSize + 1, clock, out);
  if (copied != Copy::Done) return copied;
  return out.empty() ? Copy::Failed : Copy::Done;
}

// The entries of the virtual-file list to try (the UTF-16 list first), read where the
// list lies; how many.
uint32_t read_virtual_files(IDataObject* data, VirtualFile (&files)[kMaxVirtualFilesTried]) {
  const Formats& f = formats();
  for (bool wide : {true, false}) {
    ReceivedMedium list_medium;
    if (!list_medium.get(data, format_of(wide ? f.descriptor_wide : f.descriptor_ansi))) continue;
    GlobalLockGuard locked(list_medium.global());
    if (!locked.get()) continue;
    const FileGroupDescriptor list(static_cast<const uint8_t*>(locked.get()), GlobalSize(list_medium.global()), wide);
    if (!list.whole()) continue;
    for (uint32_t i = 0; i < list.entries_tried(); ++i) files[i] = list.entry(i);
    return list.entries_tried();
  }
  return 0;
}

// The first virtual file whose first bytes are a picture; TooLarge when one was skipped
// for its size. Of the others only the first bytes are read.
Copy copy_virtual_picture(IDataObject* data, CopyClock& clock, ByteSet& out) {
  VirtualFile files[kMaxVirtualFilesTried];
  const uint32_t count = read_virtual_files(data, files);
  // However long a list of the largest size takes to come over from another process, the
  // window answers meanwhile (COM's modal loop): the deadline is for the files.
  clock.start();
  bool too_large = false;
  for (uint32_t i = 0; i < count; ++i) {
    if (clock.passed()) return Copy::TooSlow;
    const VirtualFile& file = files[i];
    if (file.folder) continue;
    if (file.size_known && file.size > kMaxReadFileSize) {
      too_large = true;
      continue;
    }
    // A stream first: its first bytes come alone, where global memory brings the whole file.
    ReceivedMedium contents;
    const LONG index = static_cast<LONG>(i);
    if (!contents.get(data, format_of(formats().contents, TYMED_ISTREAM, index)) &&
        !contents.get(data, format_of(formats().contents, TYMED_HGLOBAL, index)))
      continue;
    Copy copied = Copy::Failed;
    if (HGLOBAL global = contents.global()) copied = copy_global_picture(global, file.size_known ? file.size : 0, clock, out);
    else if (IStream* stream = contents.stream()) copied = copy_stream_picture(stream, clock, out);
    if (copied == Copy::Done) return Copy::Done;
    out = ByteSet();
    if (copied == Copy::TooSlow) return Copy::TooSlow;
    too_large = too_large || copied == Copy::TooLarge;
  }
  return too_large ? Copy::TooLarge : Copy::Failed;
}

// The files of a file list in global memory, checked against the block's size first; at
// most kMaxListedFiles of them.
bool read_drop_handle(HGLOBAL block, DroppedItems& out) {
  uint32_t names = 0;
  {
    GlobalLockGuard locked(block);
    if (!locked.get()) return false;
    const DropFilesList list = read_drop_files_block(static_cast<const uint8_t*>(locked.get()), GlobalSize(block));
    if (!list.whole) return false;
    names = list.names;
  }
  HDROP drop = static_cast<HDROP>(block);
  std::vector<std::string> paths;
  for (UINT i = 0; i < names; ++i) {
    const UINT length = DragQueryFileA(drop, i, nullptr, 0);
    std::string path(length + 1, '\0');
    path.resize(DragQueryFileA(drop, i, path.data(), length + 1));
    paths.push_back(std::move(path));
    const UINT wide_length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring wide(wide_length + 1, L'\0');
    wide.resize(DragQueryFileW(drop, i, wide.data(), wide_length + 1));
    out.paths.push_back(std::move(wide));
  }
  if (paths.empty()) return false;
  out.text = files_event_text(paths);
  return true;
}

// Copies from the sources in `order` with `copy`; the first copied is the picture.
void copy_first(const std::vector<PictureSource>& order, DroppedItems& out,
                const std::function<Copy(PictureSource, ByteSet&)>& copy) {
  out.copied = DroppedItems::Copied::NotAPicture;
  out.bytes = ByteSet();
  bool too_large = false;
  for (PictureSource source : order) {
    const Copy copied = copy(source, out.bytes);
    if (copied == Copy::Done) {
      out.copied = source == PictureSource::DibV5 ? DroppedItems::Copied::DibV5
                   : source == PictureSource::Dib ? DroppedItems::Copied::Dib
                                                  : DroppedItems::Copied::ImageFile;
      return;
    }
    out.bytes = ByteSet();
    if (copied == Copy::TooSlow) {
      out.copied = DroppedItems::Copied::Unreadable;
      return;
    }
    too_large = too_large || copied == Copy::TooLarge;
  }
  if (too_large) out.copied = DroppedItems::Copied::TooLarge;
}

UINT clipboard_format(PictureSource source) {
  switch (source) {
    case PictureSource::FileList: return CF_HDROP;
    case PictureSource::Png: return formats().png;
    case PictureSource::DibV5: return CF_DIBV5;
    case PictureSource::Dib: return CF_DIB;
    case PictureSource::VirtualFile: break;  // not looked for on the clipboard
  }
  return 0;
}

// The picture formats of the open clipboard in the order it lists them.
std::vector<PictureSource> clipboard_listing() {
  std::vector<PictureSource> listed;
  for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
    for (PictureSource source : {PictureSource::FileList, PictureSource::Png, PictureSource::DibV5, PictureSource::Dib})
      if (format == clipboard_format(source)) listed.push_back(source);
  }
  return listed;
}

}  // namespace

bool read_file_list(IDataObject* data, DroppedItems& out) {
  ReceivedMedium list;
  return list.get(data, format_of(CF_HDROP)) && read_drop_handle(list.global(), out);
}

bool clipboard_offers_picture() {
  Offered o;
  o.file_list = IsClipboardFormatAvailable(CF_HDROP);
  o.png = IsClipboardFormatAvailable(formats().png);
  o.dibv5 = IsClipboardFormatAvailable(CF_DIBV5);
  o.dib = IsClipboardFormatAvailable(CF_DIB);
  return !sources_in_order(o).empty();
}

void copy_clipboard_picture(DroppedItems& out) {
  const std::vector<PictureSource> order = clipboard_sources_in_order(clipboard_listing());
  if (!order.empty() && order.front() == PictureSource::FileList) {  // a file list goes alone, as a drop's
    HANDLE drop = GetClipboardData(CF_HDROP);
    if (!drop || !read_drop_handle(drop, out)) out.copied = DroppedItems::Copied::NotAPicture;
    return;
  }
  const CopyClock clock;
  copy_first(order, out, [&clock](PictureSource source, ByteSet& bytes) {
    HANDLE block = GetClipboardData(clipboard_format(source));
    return block ? copy_global(block, 0, clock, bytes) : Copy::Failed;
  });
}

Offered offered_formats(IDataObject* data) {
  Offered o;
  if (!data) return o;
  const Formats& f = formats();
  o.file_list = has(data, CF_HDROP);
  o.virtual_files = (has(data, f.descriptor_wide) || has(data, f.descriptor_ansi)) &&
                    (has(data, f.contents, TYMED_HGLOBAL | TYMED_ISTREAM, 0) ||
                     has(data, f.contents, TYMED_HGLOBAL | TYMED_ISTREAM, -1));
  o.png = has(data, f.png);
  o.dibv5 = has(data, CF_DIBV5);
  o.dib = has(data, CF_DIB);
  return o;
}

bool offers_picture_data(IDataObject* data) {
  Offered o = offered_formats(data);
  o.file_list = false;
  return !sources_in_order(o).empty();
}

void copy_picture_data(IDataObject* data, DroppedItems& out) {
  Offered offered = offered_formats(data);
  offered.file_list = false;
  CopyClock clock;
  copy_first(sources_in_order(offered), out, [data, &clock](PictureSource source, ByteSet& bytes) {
    ReceivedMedium medium;
    switch (source) {
      case PictureSource::VirtualFile: return copy_virtual_picture(data, clock, bytes);
      case PictureSource::Png:
      case PictureSource::DibV5:
      case PictureSource::Dib:
        if (!medium.get(data, format_of(static_cast<CLIPFORMAT>(clipboard_format(source))))) return Copy::Failed;
        return copy_global(medium.global(), 0, clock, bytes);
      case PictureSource::FileList: break;
    }
    return Copy::Failed;
  });
}

}  // namespace kestrune
