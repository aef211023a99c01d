// The saved picture as a BMP and as a PNG: file sizes and the PNG's encoding time, for the
// picture area as it looks at start (the stored background's top-left 952 x 472 with the
// stored avatar shrunk into its box at 32, 88, 54 x 56, as the box draws it). The four
// overlay texts are drawn by GDI fonts and are not in this picture.
// Usage: kestrune_png_file_size [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "actions/bitmap_data.h"
#include "actions/bmp_file.h"
#include "actions/png_file.h"
#include "ui/picture/core/area_resample.h"
#include "ui/picture/core/image_limits.h"
#include "ui/picture/core/png_decoder.h"

namespace {

using namespace kestrune;
using Bytes = std::vector<uint8_t>;

Bytes read_resource(const char* name) {
  std::ifstream in(std::string(KESTRUNE_RESOURCES) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool decode_resource(const char* name, Image& out) {
  const Bytes file = read_resource(name);
  return decode_png(file.data(), file.size(), out) == DecodeError::None;
}

// The picture area at start as a packed 24-bit DIB, bottom row first (what GetDIBits gives).
bool start_picture_dib(Bytes& dib) {
  Image background, avatar, shrunk;
  if (!decode_resource("background.png", background) || !decode_resource("avatar.png", avatar)) return false;
  if (!resample_area(avatar, 54, 56, shrunk)) return false;
  const int32_t width = 952, height = 472;
  const uint64_t stride = bmp_row_stride(width);
  const auto info = bmp_info_header(width, height, static_cast<uint32_t>(stride * height));
  dib.assign(info.begin(), info.end());
  dib.resize(dib.size() + stride * height);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = dib.data() + kBmpInfoHeaderSize + stride * (height - 1 - y);
    for (int32_t x = 0; x < width; ++x) std::memcpy(row + 3 * x, background.row(y) + 4 * x, 3);
    if (y >= 88 && y < 88 + 56) std::memcpy(row + 3 * 32, shrunk.row(y - 88), 3 * 54);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  Bytes dib, bmp, png;
  if (!start_picture_dib(dib) || bitmap_data_to_file(dib.data(), dib.size(), false, bmp) != DecodeError::None) {
    std::fprintf(stderr, "cannot make the picture from %s\n", KESTRUNE_RESOURCES);
    return 1;
  }
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (bmp_file_to_png(bmp.data(), bmp.size(), png) != PngWrite::Done) {
      std::fprintf(stderr, "encoding failed\n");
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("picture area at start, 952 x 472\n");
  std::printf("  BMP (24-bit)     %9zu bytes\n", bmp.size());
  std::printf("  PNG (8-bit RGB)  %9zu bytes  (%.1f %% of the BMP), encoded in %.1f ms (median of %d)\n", png.size(),
              100.0 * double(png.size()) / double(bmp.size()), ms[ms.size() / 2], runs);
  return 0;
}
