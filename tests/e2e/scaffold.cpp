/*
 * Holds the helpers the scenarios share: pixel work on bottom-up BGR images, waits for a menu to
 * close or a control to take the focus, drops that read and close the box the program answers
 * with, and filling the clipboard. Each wait polls with a time limit, and the waits the scenarios
 * cannot go on without throw Failure. The other waits record a failed check and carry on.
 */
#include "scaffold.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dropped_data.h"
#include "window_search.h"

namespace e2e {

std::string hex(uint32_t v) {
  char buf[16];
  // Pads to six hex digits, so 0xFF gives "0x0000FF". Wider values print in full.
  snprintf(buf, sizeof buf, "0x%06lX", static_cast<unsigned long>(v));
  return buf;
}

// Gets the started program past the welcome box; with `verbose`, checks that the box comes
// first, while the main window already exists but is still hidden.
void pass_welcome(Program& p, bool verbose) {
  HWND box = p.wait_message_box();
  const BoxInfo info = read_box(box);
  // The main window is read before the box closes, so its hidden state can be checked while the
  // box is up.
  HWND main = p.main_window();
  if (verbose) {
    check_bytes(info.title, texts::kInfoTitle, "welcome box title");
    check_bytes(info.text, texts::kWelcome, "welcome box text");
    check(info.icon == "none", "welcome box has no icon (" + info.icon + ")");
    check(main != nullptr, "main window exists while the welcome box is open");
    check(main && !IsWindowVisible(main), "main window is hidden while the welcome box is open");
  }
  close_box(box);
  if (!wait_until([&] { return p.main_window() && IsWindowVisible(p.main_window()); }, 5000))
    throw Failure("the main window was not shown after the welcome box");
  if (verbose) check(true, "main window shown after the welcome box was closed");
}

std::string start_copy(const RunDir& dir, const std::string& exe) {
  const std::string copy = dir.file("Kestrune.exe");
  if (!copy_file(exe, copy)) throw Failure("cannot copy " + printable(exe));
  return copy;
}

void close_with_escape(Program& p, HWND target, const char* where) {
  post_key(target, VK_ESCAPE);
  // Waits at most five seconds for the exit.
  const DWORD code = p.wait_exit(5000);
  check(code == 0, std::string("Esc ") + where + " ends the program with exit code 0 (" +
                       std::to_string(code) + ")");
}

RECT rect_in_parent(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  // Passing two points converts both corners of the screen rectangle into the parent's client
  // coordinates.
  MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

POINT centre_on_screen(HWND w, int dx, int dy) {
  RECT r{};
  GetWindowRect(w, &r);
  // Any non-zero offset is measured from the top-left corner, so an offset of (0, 0) from that
  // corner cannot be asked for.
  if (dx || dy) return {r.left + dx, r.top + dy};
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

Image crop(const Image& from, const RECT& r) {
  Image out;
  out.width = r.right - r.left;
  out.height = r.bottom - r.top;
  out.bgr.resize(static_cast<size_t>(out.stride()) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      // Both images store their rows bottom-up, so row y of the area is read from buffer row
      // height-1-(top+y). For example, with a height of 472 and a top of 88, row 0 comes from
      // buffer row 383. r must lie inside from.
      const size_t src = static_cast<size_t>(from.height - 1 - (r.top + y)) * from.stride() + (r.left + x) * 3;
      const size_t dst = static_cast<size_t>(out.height - 1 - y) * out.stride() + x * 3;
      memcpy(&out.bgr[dst], &from.bgr[src], 3);
    }
  return out;
}

// Pixels of `a` and `b` that differ outside `except`; `where` names their bounding box.
int differences_outside(const Image& a, const Image& b, const RECT& except, std::string* where) {
  // A size mismatch returns -1 rather than a count.
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  // Starts as an empty box, so the first differing pixel sets all four edges. The box is
  // inclusive, with right and bottom being the last differing x and y.
  RECT box{a.width, a.height, -1, -1};
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const POINT pt{x, y};
      // PtInRect leaves out the right and bottom edges of except.
      if (PtInRect(&except, pt) || a.at(x, y) == b.at(x, y)) continue;
      ++n;
      box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x),
             std::max<LONG>(box.bottom, y)};
    }
  // where is left untouched when nothing differs.
  if (where && n)
    *where = " at x " + std::to_string(box.left) + "-" + std::to_string(box.right) + ", y " +
             std::to_string(box.top) + "-" + std::to_string(box.bottom);
  return n;
}

bool near_colour(uint32_t a, uint32_t b, int tolerance) {
  // Each of the three low bytes must be within tolerance. The top byte is ignored. For example,
  // 0xFF0000 and 0xF80305 differ by 7, 3 and 5, so they match at tolerance 8.
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// How many pixels of the avatar's two halves are not the picture's top and bottom colour;
// the rows where the stretch blends the two are left out.
int avatar_mismatches(const Image& avatar, uint32_t top, uint32_t bottom, int tolerance) {
  int n = 0;
  for (int y = 0; y < avatar.height; ++y) {
    // Rows 0 to 24 are compared with top, rows 25 to 31 are skipped, and rows 32 onward are
    // compared with bottom.
    if (y > 24 && y < 32) continue;
    for (int x = 0; x < avatar.width; ++x)
      if (!near_colour(avatar.at(x, y), y <= 24 ? top : bottom, tolerance)) ++n;
  }
  return n;
}

HWND popup_menu(DWORD pid) {
  // #32768 is the system's class for popup menus.
  return test_support::find_top_level(pid, [](HWND w, const std::string& cls) { return cls == "#32768" && IsWindowVisible(w); });
}

void wait_menu_closed(const Program& p, const std::string& label) {
  const bool settled = wait_until(
      [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        const DWORD thread = p.gui_thread();
        // The program counts as settled only when the menu window is gone, its GUI thread is out
        // of every menu mode, nothing holds the mouse capture and the main window is in front.
        return popup_menu(p.pid()) == nullptr && thread && GetGUIThreadInfo(thread, &info) &&
               !(info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE)) && !info.hwndCapture &&
               GetForegroundWindow() == p.main_window();
      },
      10000);
  if (!settled) throw Failure(label + ": the menu did not close, or the main window did not come back to the front");
}

void focus_by_click(const Program& p, HWND control, const std::string& label) {
  // A task-modal box disables the main window until after the box is gone: a click in
  // between would be lost.
  if (!wait_until([&] { return IsWindowEnabled(p.main_window()) && !p.message_box() && !popup_menu(p.pid()); }, 10000))
    throw Failure(label + ": the main window did not become usable");
  click_at(centre_on_screen(control));
  // A click can land without moving the focus, so both the focus and the foreground are awaited.
  if (!wait_until([&] { return p.focus() == control && GetForegroundWindow() == p.main_window(); }, 10000))
    throw Failure(label + " did not take the focus");
}

Image painted_capture(Program& p, HWND w) {
  // RDW_UPDATENOW paints every child before the call returns, so the capture that follows sees
  // finished paint.
  RedrawWindow(p.main_window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return settled_capture(w);
}

std::string copy_fixture(const RunDir& dir, const std::string& data, const Fixture& f) {
  const std::string to = dir.file(f.name);
  if (!copy_file(data + "\\" + f.source, to)) throw Failure(std::string("cannot copy ") + f.source);
  return to;
}

// Drops `paths` at `where`, reads the box the program answers with and closes it.
BoxInfo drop_and_answer(Program& p, DragSource& drag, const std::vector<std::string>& paths,
                        POINT where, const std::function<void()>& while_open) {
  // Wraps the paths in a data object of dropped files and takes the same path as any other data.
  return drop_data_and_answer(p, drag, test_support::DroppedData::files(paths), where, while_open);
}

BoxInfo drop_data_and_answer(Program& p, DragSource& drag, IDataObject* data, POINT where,
                             const std::function<void()>& while_open) {
  drag.drop_data(data, where);
  HWND box = p.wait_message_box();
  const BoxInfo info = read_box(box);
  // Runs while the box is still open, so the caller can inspect the program in that state.
  if (while_open) while_open();
  close_box(box);
  // The drag is only awaited after the box has closed. If it has not ended by then, the failure
  // reports whether the window still handles messages within two seconds and which box, if any, is
  // still open.
  if (!drag.wait_done()) {
    DWORD_PTR answer = 0;
    const bool responds = SendMessageTimeoutA(p.main_window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer) != 0;
    HWND still = p.message_box();
    throw Failure("DoDragDrop did not return after the drop (the box said: " + printable(info.text) + "; the window " +
                  (responds ? "answers" : "does not answer") + (still ? "; a box is open: " + printable(read_box(still).text) : "") + ")");
  }
  return info;
}

// Who holds the clipboard open and what it offers, for a failure's message.
std::string clipboard_state() {
  std::string state = "clipboard sequence " + std::to_string(GetClipboardSequenceNumber());
  if (HWND holder = GetOpenClipboardWindow()) {
    DWORD pid = 0;
    GetWindowThreadProcessId(holder, &pid);
    state += ", held open by a window of process " + std::to_string(pid);
  }
  state += ", formats";
  // Each number listed is a format from this fixed set that the clipboard offers, the registered
  // PNG format among them.
  for (UINT f : {UINT(CF_TEXT), UINT(CF_UNICODETEXT), UINT(CF_DIB), UINT(CF_DIBV5), UINT(CF_HDROP),
                 RegisterClipboardFormatA("PNG")})
    if (IsClipboardFormatAvailable(f)) state += " " + std::to_string(f);
  return state;
}

void set_clipboard(const std::vector<std::pair<UINT, std::string>>& formats) {
  bool open = false;
  // Retries for up to ten seconds while another process holds the clipboard open.
  wait_until([&] { return open = OpenClipboard(nullptr) != FALSE; }, 10000);
  if (!open) throw Failure("cannot open the clipboard (" + clipboard_state() + ")");
  EmptyClipboard();
  for (const auto& [format, bytes] : formats) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    // The block is freed only when the clipboard refused it. Otherwise the clipboard owns it.
    if (!SetClipboardData(format, block)) GlobalFree(block);
  }
  CloseClipboard();
  // The wait ends only when every format put there is offered.
  const bool offered = wait_until(
      [&] {
        for (const auto& entry : formats)
          if (!IsClipboardFormatAvailable(entry.first)) return false;
        return true;
      },
      5000);
  if (!offered) throw Failure("the clipboard does not offer what was put there (" + clipboard_state() + ")");
}

std::string dib_halves(int width, int height, uint32_t top, uint32_t bottom) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = 24;
  // Rows are padded to four bytes: a width of 54 gives 162 bytes, which round up to 164.
  const size_t stride = (size_t(width) * 3 + 3) & ~size_t{3};
  std::string dib(reinterpret_cast<char*>(&h), sizeof h);
  // Has no file header, as CF_DIB data takes. The zeroed header leaves the compression
  // uncompressed.
  dib.resize(sizeof h + stride * height, '\0');
  for (int row = 0; row < height; ++row) {
    // Rows run bottom-up, so the upper half of the rows holds top. For example, with a height of
    // 56, rows 28 to 55 get top.
    const uint32_t c = row >= height / 2 ? top : bottom;
    char* p = &dib[sizeof h + stride * row];
    // Writes blue, green, red from 0xRRGGBB.
    for (int x = 0; x < width; ++x, p += 3) p[0] = char(c), p[1] = char(c >> 8), p[2] = char(c >> 16);
  }
  return dib;
}

}  // namespace e2e
