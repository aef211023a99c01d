/*
 * Copies the bytes of a picture out of an IDataObject. offered_formats checks which of virtual
 * files, PNG, DIBV5 and DIB are offered, and sources_in_order ranks them. copy_picture_data tries
 * each source in that order until one copies, and records which kind of data it took; the file
 * list is always left out here. Every copy is capped at kMaxReadFileSize, and running out of
 * memory during a copy is reported as too large rather than as a failure, so the caller can tell
 * the two apart.
 */
#include "ui/picture_data_copy.h"

#include <algorithm>
#include <new>
#include <vector>

#include "actions/file_limits.h"
#include "ui/memory_policy.h"
#include "ui/picture/core/recognize.h"
#include "ui/win32_handles.h"

namespace kestrune {

namespace {

struct Formats {
  CLIPFORMAT descriptor_wide, descriptor_ansi, contents, png;
};

// Registered on the first call only (a function-local static). RegisterClipboardFormatA gives the
// same number for the same name in every process, so these match what a source offers.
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
    // A failed GetData leaves tymed at TYMED_NULL from the zero initialisation, so nothing is
    // released then.
    if (medium.tymed != TYMED_NULL) ReleaseStgMedium(&medium);
  }
};

enum class Copy { Done, TooLarge, Failed };

// At most `limit` bytes of global memory (the block may be larger than its contents: only
// `known` bytes are taken when the owner said how many).
Copy copy_global(HGLOBAL global, uint64_t known, ByteSet& out) {
  uint64_t size = GlobalSize(global);
  // GlobalSize may be larger than what the owner wrote: a 1000-byte file in a 1024-byte block is
  // copied as 1000 bytes.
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
      // The limit is checked before appending, so out never grows past kMaxReadFileSize; a stream
      // one byte over it is refused at the piece that crosses it.
      if (out.size() + got > kMaxReadFileSize) {
        out = ByteSet();
        return Copy::TooLarge;
      }
      out.insert(out.end(), piece.data(), piece.data() + got);
      // S_FALSE means fewer bytes than asked were read, and it is taken as the end of the stream.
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
  // Only an HGLOBAL medium is accepted for these formats; any other counts as Failed.
  if (data->GetData(&f, &m.medium) != S_OK || m.medium.tymed != TYMED_HGLOBAL) return Copy::Failed;
  return copy_global(m.medium.hGlobal, 0, out);
}

std::vector<VirtualFile> virtual_files(IDataObject* data) {
  std::vector<VirtualFile> files;
  const Formats& f = formats();
  // The wide descriptor is tried first; the ANSI one is used only when the wide one is missing or
  // does not parse.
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
    // The lindex of FileContents is the file's position in the descriptor, so i picks this file's
    // contents.
    FORMATETC f = format_of(formats().contents, TYMED_HGLOBAL | TYMED_ISTREAM, static_cast<LONG>(i));
    Medium m;
    if (data->GetData(&f, &m.medium) != S_OK) continue;
    ByteSet bytes;
    Copy copied = Copy::Failed;
    if (m.medium.tymed == TYMED_HGLOBAL) copied = copy_global(m.medium.hGlobal, file.size_known ? file.size : 0, bytes);
    else if (m.medium.tymed == TYMED_ISTREAM && m.medium.pstm) copied = copy_stream(m.medium.pstm, bytes);
    if (copied == Copy::TooLarge) too_large = true;
    if (copied != Copy::Done) continue;
    // A file that copies but is not recognised as a picture is passed over for the next one.
    if (recognize_picture(bytes.data(), bytes.size()) == PictureKind::Unknown) continue;
    out = std::move(bytes);
    return Copy::Done;
  }
  return too_large ? Copy::TooLarge : Copy::Failed;
}

}  // namespace

Offered offered_formats(IDataObject* data) {
  Offered o;
  if (!data) return o;
  const Formats& f = formats();
  o.file_list = has(data, CF_HDROP);
  // Contents are asked for at index 0 and at -1, and either answer counts.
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
  // File lists are left out: only data that carries the picture bytes itself counts.
  o.file_list = false;
  return !sources_in_order(o).empty();
}

void copy_picture_data(IDataObject* data, DroppedItems& out) {
  out.copied = DroppedItems::Copied::NotAPicture;
  out.bytes = ByteSet();
  Offered offered = offered_formats(data);
  offered.file_list = false;
  bool too_large = false;
  for (PictureSource source : sources_in_order(offered)) {
    Copy copied = Copy::Failed;
    // Virtual files and PNG data are whole image files; only the DIB formats are marked otherwise.
    DroppedItems::Copied kind = DroppedItems::Copied::ImageFile;
    switch (source) {
      case PictureSource::FileList: continue;
      case PictureSource::VirtualFile: copied = copy_virtual_picture(data, out.bytes); break;
      case PictureSource::Png: copied = copy_format(data, formats().png, out.bytes); break;
      case PictureSource::DibV5:
        copied = copy_format(data, CF_DIBV5, out.bytes);
        kind = DroppedItems::Copied::DibV5;
        break;
      case PictureSource::Dib:
        copied = copy_format(data, CF_DIB, out.bytes);
        kind = DroppedItems::Copied::Dib;
        break;
    }
    if (copied == Copy::Done) {
      out.copied = kind;
      return;
    }
    // Each failed source clears the bytes, so a partial copy never reaches the caller; NotAPicture
    // stays unless some source was too large.
    out.bytes = ByteSet();
    too_large = too_large || copied == Copy::TooLarge;
  }
  if (too_large) out.copied = DroppedItems::Copied::TooLarge;
}

}  // namespace kestrune
