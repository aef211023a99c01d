/*
 * Reads back what the program offers other programs, from an IDataObject of a drop or of OLE's
 * clipboard and from the plain clipboard, into a Received. Each format is copied out of an HGLOBAL
 * as raw bytes, an empty string standing for one that could not be had. check_received then tests
 * the format order, the DIB, that the PNG decodes to the shown picture, the single file descriptor
 * and the virtual file's bytes. Two helpers put text on the clipboard and read it back.
 */
#include "outgoing_check.h"

#include <cstring>

#include "scaffold.h"

namespace e2e {

namespace {

// Copies the whole block as GlobalSize reports it, which can be more than was written; callers
// that need the exact end trim it.
std::string global_bytes(HGLOBAL block) {
  const void* p = GlobalLock(block);
  if (!p) return {};
  std::string bytes(static_cast<const char*>(p), GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

// lindex -1 asks for all of the data, while FileContents is asked for with 0, the first virtual
// file; any medium but HGLOBAL, or a failed GetData, gives an empty string.
std::string get(IDataObject* data, CLIPFORMAT format, LONG index = -1) {
  FORMATETC f{format, nullptr, DVASPECT_CONTENT, index, TYMED_HGLOBAL};
  STGMEDIUM m{};
  if (data->GetData(&f, &m) != S_OK) return {};
  std::string bytes = m.tymed == TYMED_HGLOBAL ? global_bytes(m.hGlobal) : std::string();
  ReleaseStgMedium(&m);
  return bytes;
}

std::vector<CLIPFORMAT> formats_of(IDataObject* data) {
  std::vector<CLIPFORMAT> order;
  IEnumFORMATETC* formats = nullptr;
  if (data->EnumFormatEtc(DATADIR_GET, &formats) != S_OK || !formats) return order;
  FORMATETC f{};
  // The FORMATETCs come in the object's own order, which check_received compares; each ptd belongs
  // to the caller and is freed.
  while (formats->Next(1, &f, nullptr) == S_OK) {
    order.push_back(f.cfFormat);
    if (f.ptd) CoTaskMemFree(f.ptd);
  }
  formats->Release();
  return order;
}

bool open_clipboard() {
  bool open = false;
  wait_until([&] { return open = OpenClipboard(nullptr) != FALSE; }, 10000);
  return open;
}

std::string format_name(CLIPFORMAT f) {
  // Standard formats have no registered name, so CF_DIB is named here and any other standard
  // format falls back to its number.
  if (f == CF_DIB) return "CF_DIB";
  char name[128] = {};
  return GetClipboardFormatNameA(f, name, sizeof name) > 0 ? name : std::to_string(f);
}

}  // namespace

CLIPFORMAT png_format() { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA("PNG")); }
CLIPFORMAT descriptor_format() { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA("FileGroupDescriptorW")); }
CLIPFORMAT contents_format() { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA("FileContents")); }

Received receive_from(IDataObject* data) {
  Received r;
  r.order = formats_of(data);
  r.png = get(data, png_format());
  r.dib = get(data, CF_DIB);
  r.descriptor = get(data, descriptor_format());
  r.contents = get(data, contents_format(), 0);
  r.contents_by_index = !r.contents.empty();
  return r;
}

Received receive_from_clipboard() {
  Received r;
  IDataObject* data = nullptr;
  // The OLE object gives the order and answers the indexed FileContents request; the other formats
  // come from the plain clipboard below.
  if (OleGetClipboard(&data) == S_OK && data) {
    r.order = formats_of(data);
    r.contents = get(data, contents_format(), 0);
    r.contents_by_index = !r.contents.empty();
    data->Release();
  }
  if (!open_clipboard()) throw Failure("cannot open the clipboard");
  auto plain = [](UINT format) {
    HANDLE block = GetClipboardData(format);
    return block ? global_bytes(block) : std::string();
  };
  r.png = plain(png_format());
  r.dib = plain(CF_DIB);
  r.descriptor = plain(descriptor_format());
  const std::string plain_contents = plain(contents_format());
  CloseClipboard();
  // After the program ended no object answers: the clipboard's own copy is the file.
  if (r.contents.empty()) r.contents = plain_contents;
  return r;
}

void check_received(const Received& r, const Image& shown, const RunDir& dir, const std::string& label) {
  const std::vector<CLIPFORMAT> expected = {png_format(), CF_DIB, descriptor_format(), contents_format()};
  std::string order;
  for (CLIPFORMAT f : r.order) order += (order.empty() ? "" : ", ") + format_name(f);
  check(r.order == expected, label + ": offered in order PNG, CF_DIB, FileGroupDescriptorW, FileContents (" + order + ")");

  const uint32_t pixels = 3u * kPictureWidth * kPictureHeight;
  // The 40-byte BITMAPINFOHEADER: size 40, width, positive height (bottom-up), one plane, 24 bits
  // and compression 0. At 952 x 472, 952 x 3 = 2856 bytes per row is a multiple of 4, so there is
  // no row padding and the DIB is 40 + 1,348,032 = 1,348,072 bytes.
  const bool header = r.dib.size() == 40 + pixels && le32(r.dib, 0) == 40 && le32(r.dib, 4) == kPictureWidth &&
                      le32(r.dib, 8) == kPictureHeight && le16(r.dib, 12) == 1 && le16(r.dib, 14) == 24 &&
                      le32(r.dib, 16) == 0;
  check(header, label + ": CF_DIB is a 24-bit bottom-up 952x472 DIB (" + std::to_string(r.dib.size()) + " bytes)");
  check(header && shown.bgr.size() == pixels && std::memcmp(r.dib.data() + 40, shown.bgr.data(), pixels) == 0,
        label + ": the DIB's pixels are the picture area's");

  const bool signature = r.png.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
  Image decoded;
  const std::string png_path = dir.file("received.png");
  // The PNG is decoded by the system from a file in the run directory, which is removed
  // afterwards; a missing signature skips both.
  const bool decodes = signature && write_file(png_path, r.png) && decode_with_system(widen(png_path), decoded);
  check(decodes, label + ": the PNG is a PNG the system decodes (" + std::to_string(r.png.size()) + " bytes)");
  check(decodes && decoded == shown, label + ": the PNG decodes to the same pixels");
  DeleteFileA(png_path.c_str());

  std::wstring name;
  // 596 bytes are a 4-byte count and one 592-byte FILEDESCRIPTORW, whose cFileName of 260 wide
  // characters starts at offset 76; the name is read up to its first null.
  for (size_t i = 0; r.descriptor.size() == 596 && i < 260; ++i) {
    const wchar_t c = static_cast<wchar_t>(le16(r.descriptor, 76 + 2 * i));
    if (!c) break;
    name += c;
  }
  const std::wstring expected_name = widen(texts::kSaveFileName).substr(1);
  // Offset 0 holds the count 1, offset 4 the flags with FD_FILESIZE (0x40) set, and 68 and 72 the
  // high and low halves of the size.
  check(r.descriptor.size() == 596 && le32(r.descriptor, 0) == 1 && (le32(r.descriptor, 4) & 0x40) &&
            le32(r.descriptor, 68) == 0 && le32(r.descriptor, 72) == r.png.size() && name == expected_name,
        label + ": the virtual file is " + printable(std::string(texts::kSaveFileName).substr(1)) + " of the PNG's size");
  check(!r.contents.empty() && r.contents == r.png, label + ": the virtual file's bytes are the PNG (" +
                                                        std::to_string(r.contents.size()) + " bytes)");
}

void put_text_on_clipboard(const std::string& text) {
  if (!open_clipboard()) throw Failure("cannot open the clipboard");
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  // Once SetClipboardData takes the block the system owns it; only a refused block is freed here.
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();
  if (!wait_until([] { return IsClipboardFormatAvailable(CF_TEXT) != FALSE; }, 5000))
    throw Failure("the clipboard does not offer the text put there");
}

std::string clipboard_text() {
  if (!open_clipboard()) throw Failure("cannot open the clipboard");
  HANDLE block = GetClipboardData(CF_TEXT);
  std::string text = block ? global_bytes(block) : std::string();
  CloseClipboard();
  // Cut at the first null, since the block can be longer than the text.
  return text.substr(0, text.find('\0'));
}

}  // namespace e2e
