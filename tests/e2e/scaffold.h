// What the scenarios share: the main window's measures, starting a copy of the program
// and getting past its welcome box, closing it, places and pixels, and dropping files.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "drag_source.h"
#include "support.h"
#include "texts.h"

namespace e2e {

constexpr int kWidth = 960, kHeight = 583;                // outer size of the main window
constexpr int kPictureWidth = 952, kPictureHeight = 472;  // 图片框1
constexpr RECT kAvatarRect{32, 88, 32 + 54, 88 + 56};      // 图片框2 inside 图片框1

std::string hex(uint32_t v);

// Gets the started program past the welcome box; with `verbose`, checks that the box comes
// first, while the main window already exists but is still hidden.
void pass_welcome(Program& p, bool verbose);
// Copies the program into the run directory and returns the copy's path.
std::string start_copy(const RunDir& dir, const std::string& exe);
// Esc on `target` ends the program with exit code 0.
void close_with_escape(Program& p, HWND target, const char* where);

RECT rect_in_parent(HWND w);
// The centre of `w` on the screen, or the point (dx, dy) from its top left.
POINT centre_on_screen(HWND w, int dx = 0, int dy = 0);
Image crop(const Image& from, const RECT& r);
// Pixels of `a` and `b` that differ outside `except`; `where` names their bounding box.
int differences_outside(const Image& a, const Image& b, const RECT& except, std::string* where = nullptr);
bool near_colour(uint32_t a, uint32_t b, int tolerance);
// How many pixels of the avatar's two halves are not the picture's top and bottom colour;
// the rows where the stretch blends the two are left out.
int avatar_mismatches(const Image& avatar, uint32_t top, uint32_t bottom, int tolerance);

// The program's shortcut menu while one is open, or null.
HWND popup_menu(DWORD pid);
// Waits until a menu the program showed is gone and the main window is in front again, with
// no menu mode or captured pointer left on the program's thread: the state in which the
// next click or key reaches the window as a user's would. Throws when it does not settle.
void wait_menu_closed(const Program& p, const std::string& label);

// Clicks `control` once the program can take the click (its main window enabled again after
// a box, no box or menu open) and waits until it has the focus with the main window in front.
void focus_by_click(const Program& p, HWND control, const std::string& label);

// A picture from the data directory, copied into the run directory for a drop.
struct Fixture {
  const char* source;  // in the data directory
  std::string name;    // copied under this name
  uint32_t top, bottom;  // the picture's two halves, 0xRRGGBB
  int tolerance;
};
// What `w` shows once the program's whole window is painted: a synchronous repaint of the
// main window first, for baselines. On a slow machine the area under a box that just
// closed can stay unpainted for longer than a settled capture waits.
Image painted_capture(Program& p, HWND w);
std::string copy_fixture(const RunDir& dir, const std::string& data, const Fixture& f);
// Drops `paths` at `where`, reads the box the program answers with and closes it.
BoxInfo drop_and_answer(Program& p, DragSource& drag, const std::vector<std::string>& paths,
                        POINT where, const std::function<void()>& while_open = {});
// The same with any data object (its reference is taken over).
BoxInfo drop_data_and_answer(Program& p, DragSource& drag, IDataObject* data, POINT where,
                             const std::function<void()>& while_open = {});

// A 24-bit bottom-up DIB of width x height: `top` over `bottom` (0xRRGGBB).
std::string dib_halves(int width, int height, uint32_t top, uint32_t bottom);

// Who holds the clipboard open and what it offers, for a failure's message.
std::string clipboard_state();
// Fills the clipboard with `formats`, as the program that copied something does, and waits
// until the clipboard offers them: the state a paste is then checked against.
void set_clipboard(const std::vector<std::pair<UINT, std::string>>& formats);

}  // namespace e2e
