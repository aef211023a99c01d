// Leaks and soak in the real window: many presses of "生成！", saves, avatar imports of
// every kind and picture changes while a GIF plays, with GDI objects, private memory and
// threads counted before and after. KESTRUNE_SOAK=long runs the long form.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "actions/handlers.h"
#include "app/run_directory.h"
#include "support/app_window.h"
#include "support/box_watcher.h"
#include "support/import_wait.h"
#include "support/pixels.h"
#include "support/resource_counts.h"
#include "ui/picture/pic_box.h"

using namespace kestrune;

namespace {

struct Counts {
  std::map<int, int> gdi_types;
  int gdi;
  size_t memory;
  int threads;
};

Counts counts() { return {gdi_objects_by_type(), gdi_object_count(), private_bytes(), thread_count()}; }

void print(const char* when, const Counts& c) {
  std::printf("%-6s GDI objects %d, private memory %.1f MiB, threads %d\n", when, c.gdi,
              c.memory / 1048576.0, c.threads);
  std::printf("       by type:");
  for (const auto& [type, n] : c.gdi_types) std::printf(" %d:%d", type, n);
  std::printf("\n");
}

std::string image(const char* name) { return std::string(KESTRUNE_TEST_DATA) + "/images/" + name; }

const char* const kImports[] = {"png/basn6a08.png",   "jpeg/testorig.jpg",   "bmp/bpp24.bmp",
                                "icon/mixed.ico",     "pcx/colour256.pcx",   "gif/anim.gif",
                                "webp/alpha-lossy.webp", "webp/anim-mixed.webp", "avif/rgba.avif"};
constexpr int kImportKinds = sizeof kImports / sizeof kImports[0];

struct Rounds {
  int presses, saves, imports, gif_changes;
};

void run_rounds(AppWindow& app, const Rounds& r) {
  BoxWatcher watcher(app.hwnd());  // closes the confirmation of every save and import
  for (int i = 0; i < r.presses; ++i) {
    SetWindowTextA(app.control(ids::kEditBox1), std::to_string(1000000000 + i).c_str());
    SetWindowTextA(app.control(ids::kEditBox3), i % 2 ? "\xD0\xA1\xC3\xF7" : "A&B");
    SendMessageA(app.control(ids::kButton1), BM_CLICK, 0, 0);
  }
  for (int i = 0; i < r.saves; ++i) save_composed_picture();
  for (int i = 0; i < r.imports; ++i) import_avatar_and_wait(image(kImports[i % kImportKinds]).c_str());
  for (int i = 0; i < r.gif_changes; ++i) {
    import_avatar_and_wait(image("gif/anim.gif").c_str());  // its box is open while the GIF plays
    pump_messages(i % 5 == 0 ? 60 : 5);  // now and then let frames play
    if (i % 10 == 0) {  // minimized and restored while playing
      ShowWindow(app.hwnd(), SW_MINIMIZE);
      pump_messages(30);
      ShowWindow(app.hwnd(), SW_RESTORE);
    }
  }
  pump_messages(50);
}

}  // namespace

TEST(Soak, NoObjectsMemoryOrThreadsLeft) {
  const bool long_form = std::getenv("KESTRUNE_SOAK") && std::string(std::getenv("KESTRUNE_SOAK")) == "long";
  const Rounds rounds = long_form ? Rounds{1000, 100, 100, 100} : Rounds{150, 10, 18, 12};
  record_run_directory();
  {  // the measure sees objects: ten fonts more are ten objects more
    const int start = gdi_object_count();
    HFONT fonts[10];
    for (HFONT& f : fonts) f = CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "");
    EXPECT_EQ(gdi_object_count(), start + 10);
    for (HFONT f : fonts) DeleteObject(f);
    EXPECT_EQ(gdi_object_count(), start);
  }
  AppWindow app;
  // Warm-up: one-time allocations (fonts, caches, each decoder's first use) happen here.
  auto settle = [&] {
    BoxWatcher watcher(app.hwnd());
    import_avatar_and_wait(image("png/basn2c08.png").c_str());  // a still avatar: no playback thread
  };
  run_rounds(app, {20, 2, 6, 2});
  settle();
  pump_messages(100);
  const Counts before = counts();
  print("before", before);
  run_rounds(app, rounds);
  settle();
  pump_messages(100);
  const Counts after = counts();
  print("after", after);
  std::printf("rounds: %d presses, %d saves, %d imports, %d picture changes while a GIF plays\n",
              rounds.presses, rounds.saves, rounds.imports, rounds.gif_changes);
  // Window DCs and their clip regions come from the system's DC cache, which keeps as many
  // as were ever in use at once (the GIF thread draws while the GUI thread paints): allow
  // a few more there, none anywhere else (fonts, bitmaps, brushes, palettes, memory DCs).
  for (const auto& [type, n] : after.gdi_types) {
    const bool cached = type == OBJ_DC || type == OBJ_REGION;
    const auto was = before.gdi_types.find(type);
    EXPECT_LE(n, (was == before.gdi_types.end() ? 0 : was->second) + (cached ? 4 : 0)) << "type " << type;
  }
  EXPECT_LE(after.memory, before.memory + (1u << 20));
  EXPECT_LE(after.threads, before.threads);
  DeleteFileA((*run_directory() + "\\\xD7\xB0\xB1\xC6\xCD\xBC\xC6\xAC.png").c_str());
}
