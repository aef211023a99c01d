// The picture on its ways out, in-process: the data object that carries it (each format's
// bytes, by index, what others store in it), the clipboard it is put on and what stays
// there after the program, the picture area's menu, and the copy keys in the real window.
#include <gtest/gtest.h>

#include <ole2.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "actions/action_texts.h"
#include "actions/handlers.h"
#include "actions/picture_menu.h"
#include "actions/snapshot.h"
#include "support/app_window.h"
#include "support/pixels.h"
#include "ui/exchange/clipboard_picture.h"
#include "ui/exchange/picture_data_object.h"

using namespace kestrune;

namespace {

// A small picture in its outgoing forms; the bytes differ per form so a mix-up shows.
OutgoingPicture sample_picture() {
  OutgoingPicture p;
  for (int i = 0; i < 300; ++i) p.dib.push_back(uint8_t(i * 7));
  for (int i = 0; i < 120; ++i) p.png.push_back(uint8_t(255 - i));
  p.file_name = u"\u88C5\u903C\u56FE\u7247.png";
  return p;
}

std::string bytes_of(const ByteSet& b) { return std::string(b.begin(), b.end()); }

std::string global_bytes(HGLOBAL block) {
  const void* p = GlobalLock(block);
  std::string s(static_cast<const char*>(p), GlobalSize(block));
  GlobalUnlock(block);
  return s;
}

FORMATETC asking(CLIPFORMAT format, LONG index = -1, DWORD tymed = TYMED_HGLOBAL) {
  return FORMATETC{format, nullptr, DVASPECT_CONTENT, index, tymed};
}

// GetData's bytes, or "error 0x..." for a failure.
std::string get(IDataObject* data, FORMATETC f) {
  STGMEDIUM m{};
  const HRESULT hr = data->GetData(&f, &m);
  if (FAILED(hr)) return "error " + std::to_string(static_cast<unsigned long>(hr));
  std::string s = m.tymed == TYMED_HGLOBAL ? global_bytes(m.hGlobal) : "tymed " + std::to_string(m.tymed);
  ReleaseStgMedium(&m);
  return s;
}

std::string clipboard_bytes(UINT format) {
  if (!OpenClipboard(nullptr)) return "clipboard not open";
  HANDLE block = GetClipboardData(format);
  std::string s = block ? global_bytes(block) : "none";
  CloseClipboard();
  return s;
}

CLIPFORMAT fmt(OutgoingFormat f) { return clipboard_format(f); }

}  // namespace

TEST(WaysOut, TheDataObjectHandsOutEachFormInOrder) {
  OleInitialize(nullptr);
  const OutgoingPicture p = sample_picture();
  IDataObject* data = PictureDataObject::create(sample_picture());
  const std::string descriptor = bytes_of(file_group_descriptor_w(p.file_name, p.png.size()));

  IEnumFORMATETC* formats = nullptr;
  ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
  std::vector<CLIPFORMAT> order;
  FORMATETC f{};
  while (formats->Next(1, &f, nullptr) == S_OK) {
    order.push_back(f.cfFormat);
    EXPECT_EQ(f.tymed, DWORD(TYMED_HGLOBAL));
    EXPECT_EQ(f.lindex, -1);
  }
  formats->Release();
  const std::vector<CLIPFORMAT> expected = {fmt(OutgoingFormat::Png), CF_DIB, fmt(OutgoingFormat::FileDescriptor),
                                            fmt(OutgoingFormat::FileContents)};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);

  struct Case {
    const char* what;
    FORMATETC f;
    std::string expected;
  };
  const std::string no_format = "error " + std::to_string(static_cast<unsigned long>(DV_E_FORMATETC));
  const std::string no_tymed = "error " + std::to_string(static_cast<unsigned long>(DV_E_TYMED));
  const Case cases[] = {
      {"PNG", asking(fmt(OutgoingFormat::Png)), bytes_of(p.png)},
      {"DIB", asking(CF_DIB), bytes_of(p.dib)},
      {"descriptor", asking(fmt(OutgoingFormat::FileDescriptor)), descriptor},
      {"file 0", asking(fmt(OutgoingFormat::FileContents), 0), bytes_of(p.png)},
      // What the system asks for when it renders the clipboard.
      {"file, any index", asking(fmt(OutgoingFormat::FileContents), -1), bytes_of(p.png)},
      {"file 1", asking(fmt(OutgoingFormat::FileContents), 1), no_format},
      {"a stream only", asking(CF_DIB, -1, TYMED_ISTREAM), no_tymed},
      {"global memory among others", asking(CF_DIB, -1, TYMED_ISTREAM | TYMED_HGLOBAL), bytes_of(p.dib)},
      {"text", asking(CF_TEXT), no_format},
      {"a bitmap", asking(CF_BITMAP, -1, TYMED_GDI), no_format},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(get(data, c.f), c.expected) << c.what;
    FORMATETC query = c.f;
    EXPECT_EQ(data->QueryGetData(&query) == S_OK, c.expected.rfind("error", 0) != 0) << c.what;
  }
  data->Release();
  OleUninitialize();
}

// The drag-image helper and the shell store formats of their own in the data object; they
// come back, copied, and the picture's own formats cannot be overwritten.
TEST(WaysOut, TheDataObjectKeepsWhatOthersStoreInIt) {
  OleInitialize(nullptr);
  IDataObject* data = PictureDataObject::create(sample_picture());
  const CLIPFORMAT effect = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Performed DropEffect"));
  auto global = [](const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
  };
  FORMATETC f = asking(effect);
  STGMEDIUM m{};
  m.tymed = TYMED_HGLOBAL;
  m.hGlobal = global(std::string("\x01\0\0\0", 4));
  ASSERT_EQ(data->SetData(&f, &m, FALSE), S_OK);  // copied: the caller still owns its block
  EXPECT_EQ(global_bytes(m.hGlobal), std::string("\x01\0\0\0", 4));
  GlobalFree(m.hGlobal);
  EXPECT_EQ(get(data, f), std::string("\x01\0\0\0", 4));
  m.hGlobal = global(std::string("\x05\0\0\0", 4));
  ASSERT_EQ(data->SetData(&f, &m, TRUE), S_OK);  // taken over, and it replaces the first
  EXPECT_EQ(get(data, f), std::string("\x05\0\0\0", 4));
  EXPECT_EQ(data->QueryGetData(&f), S_OK);

  FORMATETC png = asking(fmt(OutgoingFormat::Png));
  m.hGlobal = global("not a picture");
  EXPECT_EQ(data->SetData(&png, &m, FALSE), DV_E_FORMATETC);
  GlobalFree(m.hGlobal);
  EXPECT_EQ(get(data, png), bytes_of(sample_picture().png));
  // Stored formats are not offered.
  IEnumFORMATETC* formats = nullptr;
  ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
  ULONG count = 0;
  FORMATETC one{};
  while (formats->Next(1, &one, nullptr) == S_OK) ++count;
  formats->Release();
  EXPECT_EQ(count, 4u);
  data->Release();
  OleUninitialize();
}

// On the clipboard the object answers while the program runs (the shell's paste asks for
// file 0 through OLE); when the program ends the formats are rendered and stay.
TEST(WaysOut, TheClipboardHoldsThePictureAndKeepsItAfterTheProgram) {
  OleInitialize(nullptr);
  const OutgoingPicture p = sample_picture();
  ASSERT_TRUE(put_picture_on_clipboard(sample_picture()));
  const struct {
    UINT format;
    std::string bytes;
  } expected[] = {{fmt(OutgoingFormat::Png), bytes_of(p.png)},
                  {CF_DIB, bytes_of(p.dib)},
                  {fmt(OutgoingFormat::FileDescriptor), bytes_of(file_group_descriptor_w(p.file_name, p.png.size()))},
                  {fmt(OutgoingFormat::FileContents), bytes_of(p.png)}};
  // Read through OLE only: a plain read would have the system render the format for good.
  IDataObject* pasted = nullptr;
  ASSERT_EQ(OleGetClipboard(&pasted), S_OK);
  for (const auto& e : expected)
    EXPECT_EQ(get(pasted, asking(CLIPFORMAT(e.format), e.format == fmt(OutgoingFormat::FileContents) ? 0 : -1)), e.bytes)
        << e.format;
  pasted->Release();

  keep_clipboard_after_exit();
  OleUninitialize();  // as the program ends
  for (const auto& e : expected) EXPECT_EQ(clipboard_bytes(e.format), e.bytes) << "after the end: " << e.format;
}

TEST(WaysOut, ThePictureAreasMenu) {
  HMENU menu = make_picture_menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  char text[64] = {};
  GetMenuStringA(menu, kPictureMenuCopy, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, texts::kCopyPicture);
  GetMenuStringA(menu, kPictureMenuSaveAs, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, texts::kSavePictureAs);
  for (UINT item : {kPictureMenuCopy, kPictureMenuSaveAs})
    EXPECT_EQ(GetMenuState(menu, item, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u) << item;
  DestroyMenu(menu);
}

// Ctrl+C and Ctrl+Insert in the real window: the picture area's pixels as the DIB, wherever
// the focus is, except in an entry box with text selected, which copies its text; once
// however long the keys are held.
TEST(WaysOut, CopyKeysInTheWindow) {
  AppWindow app;
  auto press = [&](HWND target, WPARAM key, bool repeated = false) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    MSG msg{target, WM_KEYDOWN, key, repeated ? LPARAM(1 | (1 << 30)) : 1, 0, {}};
    if (!app.window().pre_translate(msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    pump_messages(20);
  };
  auto put_text = [&](const char* text) {
    ASSERT_TRUE(OpenClipboard(app.hwnd()));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
  };
  HWND edit = app.control(ids::kEditBox3), button = app.control(ids::kButton1);
  SetWindowTextA(edit, "Hemlark");
  struct Case {
    const char* what;
    HWND focus;
    WPARAM key;
    bool select;
    bool picture;
  };
  const Case cases[] = {
      {"Ctrl+C in an entry box without a selection", edit, 'C', false, true},
      {"Ctrl+Insert on a button", button, VK_INSERT, false, true},
      {"Ctrl+C in an entry box with text selected", edit, 'C', true, false},
      {"Ctrl+Insert in an entry box with text selected", edit, VK_INSERT, true, false},
  };
  for (const Case& c : cases) {
    put_text("before");
    SetFocus(c.focus);
    SendMessageA(edit, EM_SETSEL, 0, c.select ? 4 : 0);
    const ByteSet shown = snapshot_window(app.control(ids::kPicBox1));
    press(c.focus, c.key);
    if (c.picture) {
      EXPECT_EQ(clipboard_bytes(CF_DIB), std::string(shown.begin() + 14, shown.end())) << c.what;
      EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << c.what;
    } else {
      EXPECT_STREQ(clipboard_bytes(CF_TEXT).c_str(), "Heml") << c.what;  // the selection, not the picture
      EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB)) << c.what;
    }
  }
  // Keys held down: the repeats copy nothing more.
  put_text("before");
  SetFocus(button);
  press(button, 'C', true);
  EXPECT_STREQ(clipboard_bytes(CF_TEXT).c_str(), "before");
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  OpenClipboard(app.hwnd());
  EmptyClipboard();
  CloseClipboard();
}
