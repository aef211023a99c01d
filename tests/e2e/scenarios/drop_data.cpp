// Pictures dragged from programs that offer no file on a disk (a browser, a zip folder, a
// mail program, a screenshot tool), the drag source in this driver's process as theirs are
// in their own: a virtual file in global memory, one as a stream behind a file that is not a
// picture, PNG alone, a DIBV5 with alpha; a virtual file over the size limit; a link alone.
#include "scenarios.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include "dropped_data.h"
#include "scaffold.h"

namespace e2e {

namespace {

using test_support::DroppedData;
using test_support::Offer;
using test_support::file_group_descriptor;

std::vector<char> bytes_of(const std::string& s) { return std::vector<char>(s.begin(), s.end()); }

CLIPFORMAT registered(const char* name) { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA(name)); }

// A 32-bit DIBV5 of side x side: the top half opaque `top`, the bottom half `bottom` with
// alpha 0 (so only the box's background shows there).
std::vector<char> dibv5_halves(int side, uint32_t top, uint32_t bottom) {
  BITMAPV5HEADER h{};
  h.bV5Size = sizeof h;
  h.bV5Width = side;
  h.bV5Height = side;  // bottom-up
  h.bV5Planes = 1;
  h.bV5BitCount = 32;
  h.bV5Compression = BI_BITFIELDS;
  h.bV5RedMask = 0x00FF0000;
  h.bV5GreenMask = 0x0000FF00;
  h.bV5BlueMask = 0x000000FF;
  h.bV5AlphaMask = 0xFF000000;
  h.bV5CSType = 0x73524742;  // LCS_sRGB: "sRGB"
  std::vector<char> dib(reinterpret_cast<char*>(&h), reinterpret_cast<char*>(&h) + sizeof h);
  for (int row = 0; row < side; ++row) {
    const bool upper = row >= side / 2;  // bottom-up: the later rows are the top half
    const uint32_t pixel = upper ? (0xFF000000u | top) : (bottom & 0x00FFFFFF);
    for (int x = 0; x < side; ++x) dib.insert(dib.end(), reinterpret_cast<const char*>(&pixel),
                                              reinterpret_cast<const char*>(&pixel) + 4);
  }
  return dib;
}

}  // namespace

int scenario_drop_data(const std::string& exe, const std::string& data) {
  RunDir dir("data");
  Program p(start_copy(dir, exe));
  pass_welcome(p, false);
  DragSource drag;
  HWND pic = p.control(ids::kPicBox1), avatar = p.control(ids::kPicBox2);
  const POINT where = centre_on_screen(pic, 600, 300);
  const std::vector<char> png = bytes_of(read_file(data + "\\halves.png"));
  const std::vector<char> jpeg = bytes_of(read_file(data + "\\halves.jpg"));
  if (png.empty() || jpeg.empty()) throw Failure("cannot read the fixtures");
  const CLIPFORMAT descriptor = registered(CFSTR_FILEDESCRIPTORW), contents = registered(CFSTR_FILECONTENTS);
  const CLIPFORMAT png_format = registered("PNG"), link = registered("UniformResourceLocator");
  const std::vector<char> text = bytes_of("not a picture\r\n");

  struct Case {
    const char* what;
    std::vector<Offer> offers;
    uint32_t top, bottom;
    int tolerance;
    bool bottom_transparent;  // the bottom half shows the box's background, not `bottom`
  };
  const Case cases[] = {
      {"a virtual file in global memory",
       {{descriptor, file_group_descriptor({L"photo.png"}, {png.size()})}, {contents, png, TYMED_HGLOBAL, 0}},
       0xFF0000, 0x0000FF, 0, false},
      {"a virtual file as a stream, after one that is not a picture",
       {{descriptor, file_group_descriptor({L"notes.txt", L"photo.jpg"}, {text.size(), jpeg.size()})},
        {contents, text, TYMED_ISTREAM, 0},
        {contents, jpeg, TYMED_ISTREAM, 1}},
       0xFFFF00, 0x000000, 12, false},
      {"PNG alone", {{png_format, png}}, 0xFF0000, 0x0000FF, 0, false},
      {"a DIBV5 with alpha", {{static_cast<CLIPFORMAT>(CF_DIBV5), dibv5_halves(64, 0x00FF00, 0x0000FF)}}, 0x00FF00,
       0x0000FF, 0, true},
  };
  for (const Case& c : cases) {
    const std::string label = std::string("drop ") + c.what;
    Image avatar_now;
    auto shows = [&](const Image& a) {
      if (!c.bottom_transparent) return avatar_mismatches(a, c.top, c.bottom, c.tolerance) == 0;
      return near_colour(a.at(27, 10), c.top, 0) && !near_colour(a.at(27, 46), c.bottom, 40);
    };
    const BoxInfo info = drop_data_and_answer(p, drag, DroppedData::offering(c.offers), where, [&] {
      wait_until(
          [&] {
            avatar_now = capture_window(avatar);
            return shows(avatar_now);
          },
          10000);
    });
    check_bytes(info.text, texts::kImportDone, label + ": box text");
    check(shows(avatar_now), label + ": the avatar shows it, top " + hex(avatar_now.at(27, 10)) + " bottom " +
                                 hex(avatar_now.at(27, 46)));
  }

  // A virtual file that says it is larger than the file limit is not read at all.
  const Image before = capture_window(avatar);
  BoxInfo info = drop_data_and_answer(
      p, drag,
      DroppedData::offering({{descriptor, file_group_descriptor({L"huge.png"}, {size_t{300} << 20})},
                             {contents, png, TYMED_ISTREAM, 0}}),
      where);
  check_bytes(info.text, texts::kImportFileTooLarge, "drop a virtual file of 300 MB: box text");
  check(capture_window(avatar) == before, "drop a virtual file of 300 MB: the avatar stays");

  // A link alone is not a picture: nothing is fetched, and the drop is refused.
  drag.drop_data(DroppedData::offering({{link, bytes_of(std::string("http://example.com/a.png") + '\0')}}), where);
  if (!drag.wait_done()) throw Failure("DoDragDrop did not return after a link was dropped");
  const bool boxed = wait_until([&] { return p.message_box() != nullptr; }, 1500);
  check(!boxed, "drop a link alone: refused, no box");
  if (boxed) close_box(p.message_box());
  close_with_escape(p, p.main_window(), "on the main window");
  return 0;
}

}  // namespace e2e
