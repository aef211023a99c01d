// What a photo looks like in the avatar box when decoded at a reduced scale, against the
// full decode drawn by the same call (draw_image into the box's size and mode): the mean
// and the largest difference per channel, for each photograph given.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "actions/file_io.h"
#include "bench_modes.h"
#include "figures.h"
#include "support/pixels.h"
#include "ui/control_numbers.h"
#include "ui/layout_table.h"
#include "ui/picture/core/display_mode.h"
#include "ui/picture/core/picture_decoder.h"
#include "ui/picture/picture_drawing.h"
#include "ui/win32_handles.h"

namespace bench {

namespace {

// Both the full and the reduced decode are drawn through this one path, into a memory bitmap the
// size of the box at the place destination_rect gives for the box's mode, so any difference comes
// only from the decode.
Pixels drawn(const kestrune::DecodedPicture& picture, const kestrune::DrawTarget& target) {
  HDC screen = GetDC(nullptr);
  kestrune::UniqueMemDc memory(CreateCompatibleDC(screen));
  kestrune::UniqueBitmap bitmap(CreateCompatibleBitmap(screen, target.box_width, target.box_height));
  // The screen DC is only needed to make a compatible DC and bitmap; it is given back before
  // drawing.
  ReleaseDC(nullptr, screen);
  {
    // The selection lasts only for this block, so the bitmap is no longer selected for drawing
    // when pixels_of_bitmap reads it back.
    kestrune::SelectGuard select(memory.get(), bitmap.get());
    const kestrune::DestRect dest =
        kestrune::destination_rect(target.mode, target.box_width, target.box_height, picture.width, picture.height);
    kestrune::draw_image(memory.get(), picture.image, dest);
  }
  return pixels_of_bitmap(memory.get(), bitmap.get(), target.box_width, target.box_height);
}

}  // namespace

// The box size and mode come from the layout row of kPicBox2, so the photos are judged in the
// avatar box as laid out.
int quality(const std::vector<std::string>& photos) {
  const kestrune::ControlSpec* row = kestrune::find_control_spec(kestrune::ids::kPicBox2);
  const kestrune::DrawTarget target{row->display_mode, row->width, row->height};
  double worst_mean = 0;
  int worst_max = 0, measured = 0;
  for (const std::string& path : photos) {
    const kestrune::ByteSet bytes = kestrune::read_file(path);
    kestrune::DecodedPicture full, scaled;
    // An empty file or a failure of either decode skips the photo without counting it; only the
    // second decode is given the target, which lets it decode at a reduced scale.
    if (bytes.empty() ||
        kestrune::decode_picture(bytes.data(), bytes.size(), false, full) != kestrune::DecodeError::None ||
        kestrune::decode_picture(bytes.data(), bytes.size(), false, scaled, target) != kestrune::DecodeError::None) {
      std::printf("cannot decode %s\n", path.c_str());
      continue;
    }
    // Both pictures are drawn at the box's size, so they compare pixel for pixel even though their
    // decoded sizes differ.
    const ChannelDifference d = channel_difference(drawn(full, target), drawn(scaled, target));
    const double mean = d.mean;
    const int largest = d.largest;
    std::printf("%-60s %5d x %-5d decoded %4d x %-4d  mean %.2f  largest %d\n", path.c_str(), full.width, full.height,
                scaled.image.width, scaled.image.height, mean, largest);
    // Only the worst photo is kept in the figures: means of 0.8 and 1.3 give a worst_mean of 1.3.
    worst_mean = std::max(worst_mean, mean);
    worst_max = std::max(worst_max, largest);
    ++measured;
  }
  figure("quality.photos", measured, 0);
  figure("quality.worst_mean", worst_mean, 2);
  figure("quality.worst_max", worst_max, 0);
  // An empty list, or one where no photo decodes, ends with 1.
  return measured ? 0 : 1;
}

}  // namespace bench
