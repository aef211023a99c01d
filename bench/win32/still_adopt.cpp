// A large transparent still becoming the avatar: the part of the work done where the
// picture is made (an import's thread) and the part left to the GUI thread when the box
// takes it (what the window cannot answer during). The picture: 6000 x 4000 RGBA PNG whose
// alpha varies from pixel to pixel, made here.
#include <windows.h>

#include <cstdio>

#include "bench_modes.h"
#include "bench_window.h"
#include "figures.h"
#include "png_writer.h"
#include "ui/control_numbers.h"
#include "ui/control_properties.h"
#include "ui/picture/pic_box.h"

namespace ids = kestrune::ids;

namespace bench {

int still_adopt() {
  auto window = build_main_window();
  kestrune::PicBox* avatar = kestrune::picture_box(ids::kMainWindow, ids::kPicBox2);
  if (!window || !avatar) {
    std::printf("the main window could not be built\n");
    return 1;
  }
  const int32_t width = 6000, height = 4000;
  const test_png::Bytes png =
      test_png::file(width, height, 8, 6, false, {}, test_png::zlib_stream(test_png::raw_rows(width, height, 32, false)));
  kestrune::Picture picture;
  const double start = now_ms();
  const kestrune::DecodeError decoded =
      kestrune::make_picture(kestrune::ByteSet(png.begin(), png.end()), true, avatar->draw_target(), picture);
  const double made = now_ms();
  const kestrune::PictureReplacement replaced = avatar->replace_picture_if_decodable(decoded, std::move(picture));
  const double taken = now_ms();
  std::printf("still %d x %d RGBA PNG (%.1f MB): made where it is decoded %.0f ms; taken by the box on the GUI "
              "thread %.1f ms (%s)\n",
              width, height, png.size() / 1048576.0, made - start, taken - made,
              replaced == kestrune::PictureReplacement::Replaced ? "shown" : "refused");
  figure("still_adopt.made_ms", made - start);
  figure("still_adopt.gui_ms", taken - made);
  return replaced == kestrune::PictureReplacement::Replaced ? 0 : 1;
}

}  // namespace bench
