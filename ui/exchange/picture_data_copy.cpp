#include "ui/exchange/picture_data_copy.h"

#include <shellapi.h>

#include <algorithm>
#include <functional>
#include <string>
#include <new>
#include <vector>

#include "ui/exchange/drop_rules.h"
#include "ui/exchange/file_limits.h"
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

// Releases a storage medium on scope exit.
struct Medium {
  STGMEDIUM medium{};
  ~Medium() {
    if (medium.tymed != TYMED_NULL) ReleaseStgMedium(&medium);
  }
};

enum class Copy { Done, TooLarge, Failed };

// At most `limit` bytes of global memory (the block may be larger than its contents: only
// `known` bytes are taken when the owner said how many).
Copy copy_global(HGLOBAL global, uint64_t known, ByteSet& out) {
  uint64_t size = GlobalSize(global);
  if (known && known < size) size = known;
  if (size == 0) return Copy::Failed;
  if (size > kMaxReadFileSize) return Copy::TooLarge;
  GlobalLockGuard locked(global);
  if (!locked.get()) return Copy::Failed;
  try {
    FileSizedAllocations file_sized;
    const auto* bytes = static_cast<const uint8_t*>(locked.get());
    out.assign(bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    out = ByteSet();
    return Copy::TooLarge;
  }
  return Copy::Done;
}

// A stream read a piece at a time, never past the limit (its stated size is believed only
// to refuse it early).
Copy copy_stream(IStream* stream, ByteSet& out) {
  STATSTG stat{};
  if (stream->Stat(&stat, STATFLAG_NONAME) == S_OK && stat.cbSize.QuadPart > kMaxReadFileSize) return Copy::TooLarge;
  std::vector<uint8_t> piece(64 * 1024);
  try {
    FileSizedAllocations file_sized;
    for (;;) {
      ULONG got = 0;
      const HRESULT hr = stream->Read(piece.data(), static_cast<ULONG>(piece.size()), &got);
      if (FAILED(hr)) return Copy::Failed;
      if (got == 0) break;
      if (out.size() + got > kMaxReadFileSize) {
        out = ByteSet();
        return Copy::TooLarge;
      }
      out.insert(out.end(), piece.data(), piece.data() + got);
      if (hr == S_FALSE) break;
    }
  } catch (const std::bad_alloc&) {
    out = ByteSet();
    return Copy::TooLarge;
  }
  return out.empty() ? Copy::Failed : Copy::Done;
}

Copy copy_format(IDataObject* data, CLIPFORMAT format, ByteSet& out) {
  FORMATETC f = format_of(format);
  Medium m;
  if (data->GetData(&f, &m.medium) != S_OK || m.medium.tymed != TYMED_HGLOBAL) return Copy::Failed;
  return copy_global(m.medium.hGlobal, 0, out);
}

std::vector<VirtualFile> virtual_files(IDataObject* data) {
  std::vector<VirtualFile> files;
  const Formats& f = formats();
  for (bool wide : {true, false}) {
    ByteSet block;
    if (copy_format(data, wide ? f.descriptor_wide : f.descriptor_ansi, block) != Copy::Done) continue;
    if (parse_file_group_descriptor(block.data(), block.size(), wide, files)) return files;
  }
  return {};
}

// The first virtual file whose bytes are a picture; TooLarge when one was skipped for its size.
Copy copy_virtual_picture(IDataObject* data, ByteSet& out) {
  const std::vector<VirtualFile> files = virtual_files(data);
  bool too_large = false;
  for (size_t i = 0; i < files.size(); ++i) {
    const VirtualFile& file = files[i];
    if (file.folder) continue;
    if (file.size_known && file.size > kMaxReadFileSize) {
      too_large = true;
      continue;
    }
    FORMATETC f = format_of(formats().contents, TYMED_HGLOBAL | TYMED_ISTREAM, static_cast<LONG>(i));
    Medium m;
    if (data->GetData(&f, &m.medium) != S_OK) continue;
    ByteSet bytes;
    Copy copied = Copy::Failed;
    if (m.medium.tymed == TYMED_HGLOBAL) copied = copy_global(m.medium.hGlobal, file.size_known ? file.size : 0, bytes);
    else if (m.medium.tymed == TYMED_ISTREAM && m.medium.pstm) copied = copy_stream(m.medium.pstm, bytes);
    if (copied == Copy::TooLarge) too_large = true;
    if (copied != Copy::Done) continue;
    if (recognize_picture(bytes.data(), bytes.size()) == PictureKind::Unknown) continue;
    out = std::move(bytes);
    return Copy::Done;
  }
  return too_large ? Copy::TooLarge : Copy::Failed;
}

}  // namespace

namespace {

bool read_drop_handle(HDROP drop, DroppedItems& out) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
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

// Copies from the sources on offer, in order, with `copy`; the first copied is the picture.
void copy_first(const Offered& offered, DroppedItems& out, const std::function<Copy(PictureSource, ByteSet&)>& copy) {
  out.copied = DroppedItems::Copied::NotAPicture;
  out.bytes = ByteSet();
  bool too_large = false;
  for (PictureSource source : sources_in_order(offered)) {
    const Copy copied = copy(source, out.bytes);
    if (copied == Copy::Done) {
      out.copied = source == PictureSource::DibV5 ? DroppedItems::Copied::DibV5
                   : source == PictureSource::Dib ? DroppedItems::Copied::Dib
                                                  : DroppedItems::Copied::ImageFile;
      return;
    }
    out.bytes = ByteSet();
    too_large = too_large || copied == Copy::TooLarge;
  }
  if (too_large) out.copied = DroppedItems::Copied::TooLarge;
}

Offered clipboard_formats() {
  Offered o;
  o.file_list = IsClipboardFormatAvailable(CF_HDROP);
  o.png = IsClipboardFormatAvailable(formats().png);
  o.dibv5 = IsClipboardFormatAvailable(CF_DIBV5);
  o.dib = IsClipboardFormatAvailable(CF_DIB);
  return o;
}

}  // namespace

bool read_file_list(IDataObject* data, DroppedItems& out) {
  FORMATETC f = format_of(CF_HDROP);
  Medium m;
  if (!data || data->GetData(&f, &m.medium) != S_OK || m.medium.tymed != TYMED_HGLOBAL) return false;
  return read_drop_handle(static_cast<HDROP>(m.medium.hGlobal), out);
}

bool clipboard_offers_picture() { return !sources_in_order(clipboard_formats()).empty(); }

void copy_clipboard_picture(DroppedItems& out) {
  Offered offered = clipboard_formats();
  if (offered.file_list) {  // a file list goes alone, as a drop's
    HANDLE drop = GetClipboardData(CF_HDROP);
    if (!drop || !read_drop_handle(static_cast<HDROP>(drop), out)) out.copied = DroppedItems::Copied::NotAPicture;
    return;
  }
  copy_first(offered, out, [](PictureSource source, ByteSet& bytes) {
    const UINT format = source == PictureSource::Png ? formats().png : source == PictureSource::DibV5 ? CF_DIBV5 : CF_DIB;
    if (source == PictureSource::VirtualFile) return Copy::Failed;  // not looked for on the clipboard
    HANDLE block = GetClipboardData(format);
    return block ? copy_global(block, 0, bytes) : Copy::Failed;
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
  copy_first(offered, out, [data](PictureSource source, ByteSet& bytes) {
    switch (source) {
      case PictureSource::VirtualFile: return copy_virtual_picture(data, bytes);
      case PictureSource::Png: return copy_format(data, formats().png, bytes);
      case PictureSource::DibV5: return copy_format(data, CF_DIBV5, bytes);
      case PictureSource::Dib: return copy_format(data, CF_DIB, bytes);
      case PictureSource::FileList: break;
    }
    return Copy::Failed;
  });
}

}  // namespace kestrune
