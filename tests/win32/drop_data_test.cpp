// Drops and pastes of data whose source misbehaves, in the real window: a medium of a kind
// that was not asked for, a stream that says it gave more than it was asked for, a source
// whose GetData lets the window's messages run, a file list that runs past its block, the
// system's bitmap data beside its owner's, and a paste key held down.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "actions/action_texts.h"
#include "actions/handlers.h"
#include "app/run_directory.h"
#include "dropped_data.h"
#include "made_stream.h"
#include "support/app_window.h"
#include "support/box_watcher.h"
#include "support/import_wait.h"
#include "support/pixels.h"
#include "time_limits.h"
#include "ui/control_properties.h"
#include "ui/exchange/drop_target.h"

using namespace kestrune;
using test_support::DroppedData;
using test_support::MadeStream;
using test_support::Offer;

namespace {

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<char> test_image(const char* name) {
  const std::string bytes = read_all(std::string(KESTRUNE_TEST_DATA) + "/images/" + name);
  return std::vector<char>(bytes.begin(), bytes.end());
}

CLIPFORMAT registered(const char* name) { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA(name)); }

ByteSet avatar_bytes() {
  return std::get<ByteSet>(get_control_property(ids::kMainWindow, ids::kPicBox2, props::kPicPicture));
}

// Fills the clipboard with `formats`, as another program does.
void set_clipboard(HWND owner, const std::vector<std::pair<UINT, std::vector<char>>>& formats) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  for (const auto& [format, bytes] : formats) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    if (!SetClipboardData(format, block)) GlobalFree(block);
  }
  CloseClipboard();
}

// A plain 32-bit DIB of side x side, `top` over `bottom`, whose unused fourth bytes hold
// `padding` (programs leave anything there).
std::vector<char> dib32_halves(int side, uint32_t top, uint32_t bottom, uint8_t padding) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = side;
  h.biHeight = side;  // bottom-up
  h.biPlanes = 1;
  h.biBitCount = 32;
  h.biCompression = BI_RGB;
  std::vector<char> dib(reinterpret_cast<char*>(&h), reinterpret_cast<char*>(&h) + sizeof h);
  for (int row = 0; row < side; ++row) {
    const uint32_t c = row >= side / 2 ? top : bottom;
    for (int x = 0; x < side; ++x) dib.insert(dib.end(), {char(c), char(c >> 8), char(c >> 16), char(padding)});
  }
  return dib;
}

class DropDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record_run_directory();
    target_ = static_cast<DropTarget*>(app_.control_object(ids::kDropObject1));
    ASSERT_NE(target_, nullptr);
  }
  void TearDown() override {
    if (OpenClipboard(app_.hwnd())) {
      EmptyClipboard();
      CloseClipboard();
    }
  }

  // Drops `data` on the window as the system does.
  void drop(IDataObject* data) {
    IDropTarget* drop_target = &target_->object();
    const POINTL pt{0, 0};
    DWORD effect = DROPEFFECT_COPY;
    drop_target->DragEnter(data, 0, pt, &effect);
    effect = DROPEFFECT_COPY;
    drop_target->Drop(data, 0, pt, &effect);
    pump_messages(50);
  }

  // The same, and what the files event got instead of the import (nothing when no event
  // came).
  std::vector<DroppedItems> drop_and_capture(IDataObject* data) {
    std::vector<DroppedItems> events;
    auto handler = std::move(target_->on_files_dropped);
    target_->on_files_dropped = [&](DroppedItems items) { events.push_back(std::move(items)); };
    drop(data);
    target_->on_files_dropped = std::move(handler);
    return events;
  }

  // Shows the avatar's top and bottom colours as the screen does, for a message.
  std::string avatar_colours() {
    const Pixels p = capture_window(app_.control(ids::kPicBox2));
    char text[64];
    std::snprintf(text, sizeof text, "top %06X bottom %06X", p.at(27, 10), p.at(27, 46));
    return text;
  }

  AppWindow app_;
  DropTarget* target_ = nullptr;
};

}  // namespace

// Releasing a TYMED_FILE medium deletes the file it names: a source that answers a request
// for global memory or a stream with one must not make this program delete the user's file.
TEST_F(DropDataTest, AMediumOfAKindNotAskedForNeverDeletesItsFile) {
  const std::string path = *run_directory() + "\\drop-data-keep-me.txt";
  const std::vector<char> name(path.begin(), path.end());
  const CLIPFORMAT descriptor = registered(CFSTR_FILEDESCRIPTORW), contents = registered(CFSTR_FILECONTENTS);
  const std::vector<char> png = test_image("png/basn2c08.png");
  auto careless = [&](CLIPFORMAT format) {
    Offer offer(format, name, TYMED_FILE);
    offer.any_medium_asked = true;
    return offer;
  };
  struct Case {
    const char* what;
    std::vector<Offer> offers;
  };
  const Case cases[] = {
      {"a file list", {careless(CF_HDROP)}},
      {"PNG", {careless(registered("PNG"))}},
      {"a DIB", {careless(CF_DIB)}},
      {"the virtual-file list", {careless(descriptor), Offer(contents, png, TYMED_HGLOBAL, 0)}},
      {"a virtual file's contents",
       {Offer(descriptor, test_support::file_group_descriptor({L"photo.png"}, {png.size()})), careless(contents)}},
  };
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary) << "the user's own file";
    DroppedData* data = DroppedData::offering(c.offers);
    drop_and_capture(data);
    data->Release();
    EXPECT_EQ(read_all(path), "the user's own file") << c.what;
  }
  DeleteFileA(path.c_str());
}

// A stream's count of bytes read is believed only up to what it was asked for: one that says
// it gave more (on its first read, or later with a count that would wrap a 32-bit sum) is
// not a picture, and nothing past the bytes really read is ever taken.
TEST_F(DropDataTest, AStreamIsBelievedOnlyForWhatItWasAskedFor) {
  const std::vector<char> png = test_image("png/basn2c08.png");
  const CLIPFORMAT descriptor = registered(CFSTR_FILEDESCRIPTORW), contents = registered(CFSTR_FILECONTENTS);
  struct Case {
    const char* what;
    test_support::StreamLie lie;
    DroppedItems::Copied copied;
  };
  const Case cases[] = {
      {"an honest stream", {0, 0}, DroppedItems::Copied::ImageFile},
      {"one byte more than asked on its first read", {1, 65}, DroppedItems::Copied::NotAPicture},
      {"a count near 4 GiB on its second read", {2, 0xFFFFFFF0u}, DroppedItems::Copied::NotAPicture},
  };
  const uint64_t size = 3 << 20;  // larger than one piece
  for (const Case& c : cases) {
    Offer file(contents, {}, TYMED_ISTREAM, 0);
    file.make_stream = [&] { return new MadeStream(png, size, c.lie); };
    DroppedData* data = DroppedData::offering(
        {Offer(descriptor, test_support::file_group_descriptor({L"photo.png"}, {size})), file});
    const std::vector<DroppedItems> events = drop_and_capture(data);
    data->Release();
    ASSERT_EQ(events.size(), 1u) << c.what;
    EXPECT_EQ(events[0].copied, c.copied) << c.what;
    EXPECT_EQ(events[0].bytes.size(), c.copied == DroppedItems::Copied::ImageFile ? size : 0u) << c.what;
  }
}

// A source in another process answers GetData through COM, whose modal loop runs the
// window's posted messages meanwhile. An import that finishes then must not open its box
// inside the drop; the drop's own picture is shown once the drop is over, with one box.
TEST_F(DropDataTest, NoResultBoxOpensWhileTheDropReadsItsSource) {
  const std::vector<char> png = test_image("png/basn2c08.png");
  BoxWatcher watcher(app_.hwnd());
  import_avatar(std::string(KESTRUNE_TEST_DATA) + "/images/bmp/bpp8.bmp");
  DroppedData* data = DroppedData::offering({Offer(registered("PNG"), png)});
  size_t boxes_inside = 0;
  bool asked = false;
  data->while_getting = [&](const FORMATETC& f) {
    if (f.cfFormat != registered("PNG")) return;
    asked = true;
    // A second's worth of the modal loop: the small import has long finished by then.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < test_support::time_limit(1000) && watcher.seen().empty()) pump_messages(20);
    boxes_inside = watcher.seen().size();
  };
  drop(data);
  data->Release();
  EXPECT_TRUE(asked);
  EXPECT_EQ(boxes_inside, 0u) << "a box opened inside the source's GetData";
  ASSERT_TRUE(finish_avatar_import());
  pump_messages(100);
  const std::vector<SeenBox> seen = watcher.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, texts::kImportDone);
  const ByteSet shown = avatar_bytes();
  EXPECT_EQ(std::string(shown.begin(), shown.end()), std::string(png.begin(), png.end()))
      << "the dropped PNG is the avatar";
}

// A file list on the clipboard whose last name runs to the end of its block, with no end
// of the list: refused as no picture, never read past.
TEST_F(DropDataTest, PasteChecksAFileListAgainstItsBlock) {
  DROPFILES header{};
  header.pFiles = sizeof header;
  header.fWide = FALSE;
  std::vector<char> block(reinterpret_cast<char*>(&header), reinterpret_cast<char*>(&header) + sizeof header);
  const std::string name = "C:\\no-end-of-the-list.png";
  block.insert(block.end(), name.begin(), name.end());
  set_clipboard(app_.hwnd(), {{CF_HDROP, block}});
  const ByteSet before = avatar_bytes();
  BoxWatcher watcher(app_.hwnd());
  paste_avatar();
  ASSERT_TRUE(finish_avatar_import());
  const std::vector<SeenBox> seen = watcher.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, texts::kImportFailed);
  EXPECT_TRUE(avatar_bytes() == before);
}

// A plain 32-bit DIB's fourth bytes are padding. The system makes a DIBV5 from it, whose
// fourth bytes would be alpha: the paste takes the DIB its owner put there, and the picture
// shows opaque, not mixed with the box's background.
TEST_F(DropDataTest, PasteTakesTheBitmapDataItsOwnerPutThere) {
  const uint32_t top = 0xFF0000, bottom = 0x0000FF;  // 0x00RRGGBB
  set_clipboard(app_.hwnd(), {{CF_DIB, dib32_halves(64, top, bottom, 0x40)}});
  BoxWatcher watcher(app_.hwnd());
  paste_avatar();
  ASSERT_TRUE(finish_avatar_import());
  pump_messages(100);
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].text, texts::kImportDone);
  const Pixels p = capture_window(app_.control(ids::kPicBox2));
  EXPECT_EQ(p.at(27, 10), top) << avatar_colours();
  EXPECT_EQ(p.at(27, 46), bottom) << avatar_colours();
}

// Ctrl+V held down: the first key-down pastes, its repeats (the key already down, bit 30)
// are taken and import nothing.
TEST_F(DropDataTest, AHeldPasteKeyImportsOnce) {
  set_clipboard(app_.hwnd(), {{registered("PNG"), test_image("png/basn2c08.png")}});
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  auto press_v = [&](bool repeat) {
    MSG msg{app_.hwnd(), WM_KEYDOWN, 'V', static_cast<LPARAM>(1 | (repeat ? 1 << 30 : 0)), 0, {}};
    return app_.window().pre_translate(msg);
  };
  BoxWatcher watcher(app_.hwnd());
  EXPECT_TRUE(press_v(true)) << "a repeat is taken";
  EXPECT_FALSE(avatar_import_pending()) << "a repeat imports nothing";
  EXPECT_TRUE(press_v(false));
  EXPECT_TRUE(avatar_import_pending()) << "the first key-down imports";
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(press_v(true));
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  ASSERT_TRUE(finish_avatar_import());
  pump_messages(100);
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].text, texts::kImportDone);
}
