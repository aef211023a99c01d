// The action handlers in the real window: saving the picture area, importing an avatar,
// the drop target's answers, and the about and link buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "actions/action_texts.h"
#include "actions/avatar_sources.h"
#include "actions/file_io.h"
#include "actions/handlers.h"
#include "actions/open_link.h"
#include "actions/snapshot.h"
#include "app/message_box.h"
#include "app/run_directory.h"
#include "app/shell_texts.h"
#include "support/app_window.h"
#include "support/box_watcher.h"
#include "support/import_wait.h"
#include "dropped_data.h"
#include "ui/picture/picture.h"
#include "window_search.h"
#include "support/host_window.h"
#include "support/pixels.h"
#include "ui/exchange/drop_target.h"
#include "ui/control_properties.h"
#include "ui/picture/pic_box.h"

using namespace kestrune;

namespace {

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t u32(const std::string& s, size_t at) {
  return uint8_t(s[at]) | uint8_t(s[at + 1]) << 8 | uint8_t(s[at + 2]) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

std::string saved_path() { return *run_directory() + texts::kSaveFileName; }

// Temporary files of a save (`<saved picture>.*.saving`) still beside the saved picture.
int temporaries_beside_saved_picture() {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((saved_path() + ".*.saving").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do ++count; while (FindNextFileA(search, &found));
  FindClose(search);
  return count;
}
std::string test_image(const char* name) { return std::string(KESTRUNE_TEST_DATA) + "/images/" + name; }

ByteSet avatar_bytes() {
  return std::get<ByteSet>(get_control_property(ids::kMainWindow, ids::kPicBox2, props::kPicPicture));
}

class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record_run_directory();
    DeleteFileA(saved_path().c_str());
  }
  void TearDown() override { DeleteFileA(saved_path().c_str()); }
  AppWindow app_;
};

}  // namespace

// The avatar's menu: its two items, the paste item enabled only while the clipboard holds a
// picture (a file list, PNG or bitmap data), not for text alone.
TEST_F(ActionsTest, AvatarMenuPastesOnlyWithAPictureOnTheClipboard) {
  const UINT png = RegisterClipboardFormatA("PNG");
  struct Case {
    const char* what;
    UINT format;
    bool enabled;
  };
  const Case cases[] = {{"empty", 0, false}, {"text", CF_TEXT, false}, {"PNG", png, true}, {"a DIB", CF_DIB, true},
                        {"a file list", CF_HDROP, true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(OpenClipboard(app_.hwnd()));
    EmptyClipboard();
    if (c.format) {
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 64);
      std::memset(GlobalLock(block), 0, 64);
      GlobalUnlock(block);
      SetClipboardData(c.format, block);
    }
    CloseClipboard();
    HMENU menu = make_avatar_menu();
    ASSERT_NE(menu, nullptr);
    char text[64] = {};
    GetMenuStringA(menu, kAvatarMenuChange, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, texts::kChangeAvatar);
    GetMenuStringA(menu, kAvatarMenuPaste, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, texts::kPasteAvatar);
    EXPECT_EQ((GetMenuState(menu, kAvatarMenuPaste, MF_BYCOMMAND) & MF_GRAYED) == 0, c.enabled) << c.what;
    DestroyMenu(menu);
  }
  OpenClipboard(app_.hwnd());
  EmptyClipboard();
  CloseClipboard();
}

TEST_F(ActionsTest, SaveWritesTheScreenPixelsAsABottomUpBmp) {
  set_control_property(ids::kMainWindow, ids::kTransLabel1, 8, -1, std::string("98765"));
  pump_messages(100);
  const Pixels screen = capture_window(app_.control(ids::kPicBox1));
  std::vector<SeenBox> seen;
  {
    BoxWatcher watcher(app_.hwnd());
    SendMessageA(app_.control(ids::kButton2), BM_CLICK, 0, 0);
    seen = watcher.seen();
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, texts::kSaveDoneTitle);
  EXPECT_EQ(seen[0].text, std::string(texts::kSavedTo) + *run_directory() + texts::kSaveFileName);
  EXPECT_FALSE(seen[0].has_icon);

  const std::string file = read_all(saved_path());
  ASSERT_EQ(file.size(), 54u + 3u * 952 * 472);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(u32(file, 2), file.size());
  EXPECT_EQ(u32(file, 10), 54u);
  EXPECT_EQ(u32(file, 14), 40u);
  EXPECT_EQ(u32(file, 18), 952u);
  EXPECT_EQ(u32(file, 22), 472u);
  EXPECT_EQ(u32(file, 28) & 0xFFFF, 24u);
  EXPECT_EQ(u32(file, 34), 3u * 952 * 472);
  int differences = 0;
  for (int y = 0; y < 472; ++y)
    for (int x = 0; x < 952; ++x) {
      const size_t at = 54 + static_cast<size_t>(471 - y) * 952 * 3 + 3 * x;  // bottom row first
      const uint32_t v = uint8_t(file[at + 2]) << 16 | uint8_t(file[at + 1]) << 8 | uint8_t(file[at]);
      differences += v != screen.at(x, y);
    }
  EXPECT_EQ(differences, 0);

  BoxWatcher watcher(app_.hwnd());
  save_composed_picture();  // a second save replaces the file with one of the same size
  EXPECT_EQ(read_all(saved_path()).size(), file.size());
}

TEST_F(ActionsTest, FailedSaveKeepsTheEarlierFileAndSaysSo) {
  { std::ofstream(saved_path(), std::ios::binary) << "earlier picture"; }
  HANDLE held = CreateFileA(saved_path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::vector<SeenBox> seen;
  {
    BoxWatcher watcher(app_.hwnd());
    save_composed_picture();
    seen = watcher.seen();
  }
  CloseHandle(held);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, texts::kHintTitle);
  // The failure offers another place; No leaves it at that.
  EXPECT_EQ(seen[0].text, std::string(texts::kSaveFailed) + saved_path() + "\n" + texts::kOfferSaveElsewhere);
  EXPECT_TRUE(seen[0].has_icon);
  EXPECT_TRUE(seen[0].asks_yes_or_no);
  EXPECT_EQ(read_all(saved_path()), "earlier picture");
  EXPECT_EQ(temporaries_beside_saved_picture(), 0);
}

// A read-only temporary left by an earlier run that crashed does not stand in the way.
TEST_F(ActionsTest, LeftoverTemporaryNeverBlocksSaving) {
  const std::string leftover = saved_path() + ".saving";
  { std::ofstream(leftover, std::ios::binary) << "left by a crash"; }
  ASSERT_TRUE(SetFileAttributesA(leftover.c_str(), FILE_ATTRIBUTE_READONLY));
  DeleteFileA(saved_path().c_str());
  std::vector<SeenBox> seen;
  {
    BoxWatcher watcher(app_.hwnd());
    save_composed_picture();
    seen = watcher.seen();
  }
  SetFileAttributesA(leftover.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(leftover.c_str());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, std::string(texts::kSavedTo) + saved_path());
  EXPECT_GT(read_all(saved_path()).size(), 54u);
  EXPECT_EQ(temporaries_beside_saved_picture(), 0);
}

// A file made for one import, removed again at the end of the test.
class MadeFile {
 public:
  MadeFile(const std::string& name, const std::string& bytes) : path_(*run_directory() + "\\import-" + name) {
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~MadeFile() { DeleteFileA(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST_F(ActionsTest, ImportReplacesTheAvatarOnlyWithAPictureAndSaysWhyNot) {
  const std::string jpeg = read_all(test_image("jpeg/testorig.jpg"));
  const std::string png = read_all(test_image("png/basn2c08.png"));
  std::string cursor = read_all(test_image("icon/truecolour.ico"));
  cursor[2] = 2;  // a cursor: the same directory, hot spots where an icon keeps planes and depth
  const MadeFile cur("pointer.cur", cursor);
  const MadeFile cut_jpeg("cut.jpg", jpeg.substr(0, jpeg.size() / 2));
  const MadeFile cut_png("cut.png", png.substr(0, png.size() - 30));
  // A sparse file: 300 MiB stated, nothing written.
  const MadeFile huge("huge.png", png);
  {
    HANDLE f = CreateFileA(huge.path().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    end.QuadPart = 300ll << 20;
    EXPECT_TRUE(SetFilePointerEx(f, end, nullptr, FILE_BEGIN) && SetEndOfFile(f));
    CloseHandle(f);
  }
  // Held by another program that shares it with nobody.
  const MadeFile held("held.png", png);
  HANDLE holder = CreateFileA(held.path().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  const ByteSet stored = avatar_bytes();
  const struct { std::string dropped; const char* says; } cases[] = {
      {test_image("jpeg/testorig.jpg"), texts::kImportDone},
      {test_image("bmp/bpp8.bmp"), texts::kImportDone},
      {cur.path(), texts::kImportDone},
      {test_image("README.md"), texts::kImportFailed},  // not a picture
      {cut_jpeg.path(), texts::kImportFailed},
      {cut_png.path(), texts::kImportFailed},
      {test_image("gif"), texts::kImportUnreadable},  // a folder
      {test_image("missing.png"), texts::kImportUnreadable},
      {held.path(), texts::kImportUnreadable},
      {huge.path(), texts::kImportFileTooLarge},
      {test_image("png/basn2c08.png") + "\r\n" + test_image("gif/anim.gif") + "\r\n", texts::kImportSeveralFiles},
      {test_image("png/basn2c08.png"), texts::kImportDone},
  };
  ByteSet current = stored;
  for (const auto& c : cases) {
    const bool ok = c.says == texts::kImportDone;
    std::vector<SeenBox> seen;
    {
      BoxWatcher watcher(app_.hwnd());
      EXPECT_TRUE(import_avatar_and_wait(c.dropped.c_str())) << c.dropped;
      seen = watcher.seen();
    }
    ASSERT_EQ(seen.size(), 1u) << c.dropped;
    EXPECT_EQ(seen[0].title, texts::kHintTitle);
    EXPECT_EQ(seen[0].text, c.says) << c.dropped;
    EXPECT_TRUE(seen[0].has_icon);
    if (ok) EXPECT_FALSE(avatar_bytes() == current) << c.dropped;
    else EXPECT_TRUE(avatar_bytes() == current) << c.dropped;  // the avatar stays as it was
    EXPECT_TRUE(picture_box(ids::kMainWindow, ids::kPicBox2)->shows_picture());
    current = avatar_bytes();
  }
  CloseHandle(holder);
}

namespace {

// Made sparse: `size` bytes stated, only what the file held before written.
void make_sparse(const MadeFile& file, int64_t size) {
  HANDLE f = CreateFileA(file.path().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  LARGE_INTEGER end;
  end.QuadPart = size;
  EXPECT_TRUE(SetFilePointerEx(f, end, nullptr, FILE_BEGIN) && SetEndOfFile(f));
  CloseHandle(f);
}

}  // namespace

// Bytes of no known format are refused on their first bytes, and a decoder that fails stops
// the reading: neither waits for the rest of a 200 MB file.
TEST_F(ActionsTest, RefusalsStopTheReading) {
  constexpr int64_t kSize = 200ll << 20;
  const MadeFile text("large.txt", "Not a picture at all, only words.");
  const MadeFile damaged("damaged.jpg", std::string("\xFF\xD8\xFF\xC0\x00\x03\x01", 7));
  make_sparse(text, kSize);
  make_sparse(damaged, kSize);
  for (const MadeFile* file : {&text, &damaged}) {
    FileReader reader(file->path());
    ASSERT_EQ(reader.failure(), ReadFailure::None);
    Picture picture;
    const DecodeError e = make_picture(reader, true, DrawTarget{1, 54, 56}, picture);
    EXPECT_NE(e, DecodeError::None) << file->path();
    EXPECT_NE(e, DecodeError::Unreadable) << file->path();
    EXPECT_LT(reader.bytes_read(), static_cast<size_t>(kSize)) << file->path();
  }
}

// One import at a time: a second drop calls the first off quietly, and only the second
// speaks and shows.
TEST_F(ActionsTest, NewestDropWins) {
  const std::string png = read_all(test_image("png/basn2c08.png"));
  BoxWatcher watcher(app_.hwnd());
  import_avatar(test_image("jpeg/rocket.jpg").c_str());
  import_avatar(test_image("png/basn2c08.png").c_str());
  ASSERT_TRUE(finish_avatar_import());
  pump_messages(100);  // a called-off import would speak now
  const std::vector<SeenBox> seen = watcher.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, texts::kImportDone);
  const ByteSet shown = avatar_bytes();
  EXPECT_EQ(std::string(shown.begin(), shown.end()), png);
}

namespace {

// The stand-in for a drop that arrives while a message box is open: its message runs in the
// box's modal loop on the GUI thread.
struct DropInBox {
  std::string dropped;
  ByteSet before;
  bool inside_box = false, avatar_unchanged = false;
};
DropInBox* g_drop_in_box = nullptr;

LRESULT CALLBACK drop_in_box_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_APP) {
    g_drop_in_box->inside_box = message_box_open();
    import_avatar(g_drop_in_box->dropped);  // what the drop target does with a drop
    return 0;
  }
  if (m == WM_APP + 1) {
    g_drop_in_box->avatar_unchanged = avatar_bytes() == g_drop_in_box->before;
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

}  // namespace

// A drop that arrives while a message box is open waits until the box has closed: no import
// works, and no second box opens, meanwhile.
TEST_F(ActionsTest, DropDuringAMessageBoxWaitsForIt) {
  DropInBox state{test_image("png/basn2c08.png"), avatar_bytes()};
  g_drop_in_box = &state;
  HWND host = create_host_window("", 0, 0, 10, 10, WS_POPUP);
  SetWindowLongPtrA(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(drop_in_box_proc));
  // A second thread stands in for the user: it drops while the box is open, looks a while
  // later, and only then presses OK.
  const DWORD pid = GetCurrentProcessId();
  bool box_still_alone = false;
  std::thread user([&] {
    HWND box = nullptr;
    for (int i = 0; i < 1000 && !box; ++i, Sleep(10))
      box = test_support::find_top_level(pid, [](HWND, const std::string& cls) { return cls == "#32770"; });
    if (!box) return;
    SendMessageA(host, WM_APP, 0, 0);
    Sleep(300);
    box_still_alone = test_support::find_top_level(pid, [&](HWND w, const std::string& cls) {
                        return cls == "#32770" && w != box;
                      }) == nullptr;
    SendMessageA(host, WM_APP + 1, 0, 0);
    PostMessageA(GetDlgItem(box, IDOK) ? GetDlgItem(box, IDOK) : box, BM_CLICK, 0, 0);
  });
  message_box("about", 0);
  user.join();
  EXPECT_TRUE(state.inside_box);
  EXPECT_TRUE(box_still_alone);
  EXPECT_TRUE(state.avatar_unchanged);
  EXPECT_TRUE(avatar_import_pending());  // it waits
  {
    BoxWatcher watcher(app_.hwnd());
    ASSERT_TRUE(finish_avatar_import());
    const std::vector<SeenBox> seen = watcher.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, texts::kImportDone);
  }
  EXPECT_FALSE(avatar_bytes() == state.before);
  DestroyWindow(host);
  g_drop_in_box = nullptr;
}

// While a drag is over the window, talking to its source runs COM's modal loop: an import
// that finishes then must not open its box inside the drop target's call. It waits until
// the drag has left (a drop would have called it off).
TEST_F(ActionsTest, AFinishedImportWaitsWhileADragIsOver) {
  const ByteSet before = avatar_bytes();
  BoxWatcher watcher(app_.hwnd());
  IDropTarget* drop = &static_cast<DropTarget*>(app_.control_object(ids::kDropObject1))->object();
  test_support::DroppedData* files = test_support::DroppedData::files({"C:\\a.png"});
  DWORD effect = DROPEFFECT_COPY;
  ASSERT_EQ(drop->DragEnter(files, 0, POINTL{0, 0}, &effect), S_OK);
  import_avatar(test_image("png/basn2c08.png").c_str());
  pump_messages(1000);  // the import ends meanwhile
  EXPECT_TRUE(watcher.seen().empty()) << "a box opened while the drag was over the window";
  EXPECT_TRUE(avatar_bytes() == before);
  EXPECT_EQ(drop->DragLeave(), S_OK);
  ASSERT_TRUE(finish_avatar_import());
  const std::vector<SeenBox> seen = watcher.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, texts::kImportDone);
  EXPECT_FALSE(avatar_bytes() == before);
  files->Release();
}

TEST_F(ActionsTest, DropTargetTakesFilesOnlyAndAlwaysAnswersFailure) {
  auto* target = static_cast<DropTarget*>(app_.control_object(ids::kDropObject1));
  EXPECT_FALSE(target->register_drop_window(app_.hwnd()));  // registered at start-up already
  EXPECT_EQ(as_int(target->get_property(props::kAcceptFiles)), 1);
  EXPECT_EQ(as_int(target->get_property(props::kAcceptText)), 0);
  std::vector<std::string> events;
  target->on_files_dropped = [&](DroppedItems items) { events.push_back(items.text); };
  IDropTarget* drop = &target->object();

  IUnknown* unknown = nullptr;
  EXPECT_EQ(drop->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  unknown->Release();
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(drop->QueryInterface(IID_IDataObject, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);

  const POINTL pt = {0, 0};
  test_support::DroppedData* files = test_support::DroppedData::files({"C:\\a.png", "C:\\b.png"});
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  EXPECT_EQ(drop->DragEnter(files, 0, pt, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  EXPECT_EQ(drop->DragOver(MK_SHIFT, pt, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  EXPECT_EQ(drop->DragOver(MK_SHIFT | MK_CONTROL, pt, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(drop->Drop(files, MK_SHIFT | MK_CONTROL, pt, &effect), E_FAIL);
  pump_messages(20);
  EXPECT_TRUE(events.empty());  // no effect, no event
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(drop->DragEnter(files, 0, pt, &effect), S_OK);
  EXPECT_EQ(drop->Drop(files, 0, pt, &effect), E_FAIL);
  EXPECT_TRUE(events.empty()) << "the event waits until the drop is over";
  pump_messages(20);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "C:\\a.png\r\nC:\\b.png\r\n");
  files->Release();

  test_support::DroppedData* text = test_support::DroppedData::text("some text");
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(drop->DragEnter(text, 0, pt, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(drop->Drop(text, 0, pt, &effect), E_FAIL);
  pump_messages(20);
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(drop->DragLeave(), S_OK);
  EXPECT_FALSE(target->object().acceptable());
  text->Release();
}

namespace {
struct ShellCall {
  HWND owner;
  std::string verb, file;
  bool no_parameters, no_directory;
  INT show;
};
std::vector<ShellCall> g_shell_calls;
HINSTANCE WINAPI fake_shell_execute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR dir, INT show) {
  g_shell_calls.push_back({owner, verb, file, params == nullptr, dir == nullptr, show});
  return reinterpret_cast<HINSTANCE>(42);
}
}  // namespace

TEST_F(ActionsTest, AboutBoxAndLinkButton) {
  std::vector<SeenBox> seen;
  {
    BoxWatcher watcher(app_.hwnd());
    show_about();
    seen = watcher.seen();
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, texts::kDefaultBoxTitle);
  EXPECT_EQ(seen[0].text, texts::kAbout);
  EXPECT_FALSE(seen[0].has_icon);

  g_shell_calls.clear();
  set_shell_execute_for_testing(fake_shell_execute);
  open_link_button();
  HWND browser = create_host_window("Microsoft Internet Explorer", 0, 0, 10, 10, WS_POPUP);
  open_link_button();  // looked up anew at each press
  DestroyWindow(browser);
  set_shell_execute_for_testing(nullptr);
  ASSERT_EQ(g_shell_calls.size(), 2u);
  EXPECT_EQ(g_shell_calls[0].owner, nullptr);
  EXPECT_EQ(g_shell_calls[1].owner, browser);
  for (const ShellCall& c : g_shell_calls) {
    EXPECT_EQ(c.verb, "open");
    EXPECT_EQ(c.file, link_text());
    EXPECT_TRUE(c.no_parameters);
    EXPECT_TRUE(c.no_directory);
    EXPECT_EQ(c.show, SW_SHOWNORMAL);
  }
}

TEST_F(ActionsTest, SnapshotSizes) {
  HWND area = app_.control(ids::kPicBox1);
  auto size_of = [](const ByteSet& bmp) {
    const std::string s(bmp.begin(), bmp.end());
    return std::make_pair(static_cast<int>(u32(s, 18)), static_cast<int>(u32(s, 22)));
  };
  EXPECT_EQ(size_of(snapshot_window(area)), std::make_pair(952, 472));
  EXPECT_EQ(size_of(snapshot_window(area, 100, 50)), std::make_pair(100, 50));
  EXPECT_EQ(size_of(snapshot_window(area, -50, -25)), std::make_pair(476, 118));
  EXPECT_EQ(size_of(snapshot_window(area, -5, -5)), std::make_pair(95, 47));  // at least 10 percent
  const ByteSet padded = snapshot_window(area, 3, 2);  // rows padded to 4 bytes
  EXPECT_EQ(padded.size(), 54u + 12 * 2);
  EXPECT_EQ(size_of(snapshot_window(nullptr)),
            std::make_pair(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  EXPECT_TRUE(snapshot_window(reinterpret_cast<HWND>(0x1234)).empty());
  HWND tiny = create_host_window("", 0, 0, 0, 0, WS_POPUP);
  EXPECT_TRUE(snapshot_window(tiny).empty());  // a zero size gives nothing
  DestroyWindow(tiny);
}

// The dropped file read on a thread of its own: all of its bytes, in order, and the same
// refusals as a plain read, without ever leaving a waiting decoder hanging.
TEST(FileReaderTest, ReadsTheWholeFileWhileItIsTakenOrSaysWhyNot) {
  const std::string path = test_image("jpeg/rocket.jpg");
  const std::string expected = read_all(path);
  {
    FileReader file(path);
    ASSERT_EQ(file.failure(), ReadFailure::None);
    size_t have = 0;
    for (size_t more = file.wait_for_more(have); more != have; more = file.wait_for_more(have)) {
      EXPECT_EQ(std::memcmp(file.data() + have, expected.data() + have, more - have), 0) << "bytes " << have;
      have = more;
    }
    EXPECT_EQ(have, expected.size());
    ByteSet bytes;
    ASSERT_TRUE(file.finish(bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  }
  for (const std::string& unreadable : {test_image("missing.jpg"), test_image("gif"), std::string()}) {
    FileReader file(unreadable);
    EXPECT_EQ(file.failure(), ReadFailure::Unreadable) << unreadable;
    EXPECT_EQ(file.wait_for_more(0), 0u);
    ByteSet bytes;
    EXPECT_FALSE(file.finish(bytes));
  }
}
