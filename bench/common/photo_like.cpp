/*
 * Builds a synthetic RGB picture row by row for the test JPEG encoder. The constructor fills
 * per-column and per-row sine tables. Each next_row call mixes them into a sky or ground shade,
 * paints discs over it, adds xorshift noise and advances next_y_ and noise_.
 */
#include "photo_like.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tests/common/jpeg_writer.h"

namespace bench {

namespace {

uint8_t clamp_byte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

struct Disc {
  int cx, cy, r;
  int red, green, blue;
};

}  // namespace

PhotoLike::PhotoLike(int width, int height) : width_(width), height_(height) {
  // Tables keep the per-pixel work to additions.
  wave_x_.resize(width);
  fine_x_.resize(width);
  wave_y_.resize(height);
  fine_y_.resize(height);
  for (int x = 0; x < width; ++x) {
    wave_x_[x] = static_cast<int>(30 * std::sin(x / 331.0) + 18 * std::sin(x / 97.0));
    fine_x_[x] = static_cast<int>(10 * std::sin(x / 3.1) + 6 * std::sin(x / 7.7));
  }
  for (int y = 0; y < height; ++y) {
    wave_y_[y] = static_cast<int>(25 * std::sin(y / 277.0) + 14 * std::sin(y / 83.0));
    fine_y_[y] = static_cast<int>(9 * std::sin(y / 4.3) + 5 * std::sin(y / 11.9));
  }
}

void PhotoLike::next_row(uint8_t* rgb) {
  const int width = width_, height = height_, y = next_y_++;
  const Disc discs[] = {
      {width * 3 / 4, height / 6, height / 14, 255, 236, 180},
      {width / 5, height * 2 / 3, height / 5, 60, 110, 40},
      {width / 2, height * 3 / 4, height / 4, 120, 90, 60},
      {width * 5 / 6, height * 5 / 7, height / 6, 70, 80, 95},
  };
  const int horizon = height * 2 / 5;
  const bool sky = y < horizon;
  // Sky fades from 200 toward 110 at the horizon, and ground rises from 90 toward 150. With height
  // 1000 the horizon is 400, and row 700 gets 90 + 60*300/600 = 120.
  const int shade = sky ? 200 - 90 * y / horizon : 90 + 60 * (y - horizon) / (height - horizon);
  const int amount = sky ? 5 : 18;  // noise: faint in the sky, strong on the ground
  for (int x = 0; x < width; ++x) {
    int red, green, blue;
    if (sky) {
      red = shade - 70 + wave_x_[x] / 3;
      green = shade - 20 + wave_y_[y] / 3;
      blue = shade + 40;
    } else {
      // The product term keeps the texture from being a plain sum of two ripples.
      const int texture = fine_x_[x] + fine_y_[y] + ((fine_x_[x] * fine_y_[y]) >> 3);
      red = shade - 10 + wave_x_[x] + texture;
      green = shade + 20 + wave_y_[y] + texture;
      blue = shade - 40 + (wave_x_[x] + wave_y_[y]) / 2 + texture / 2;
    }
    // Each disc hit overwrites the colour, so where discs overlap the later one in the list wins.
    for (const Disc& d : discs) {
      const int dx = x - d.cx, dy = y - d.cy;
      if (dx * dx + dy * dy < d.r * d.r) {
        const int edge = (dx * 17 + dy * 13) / (d.r / 3 + 1);
        red = d.red + edge + fine_x_[x];
        green = d.green + edge + fine_y_[y];
        blue = d.blue + edge + (fine_x_[x] + fine_y_[y]) / 2;
      }
    }
    // This xorshift32 step continues one noise sequence across rows.
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    // n lies in -amount..amount. In the sky the remainder is 0..10, giving -5..5.
    const int n = static_cast<int>(noise_ % (2 * amount + 1)) - amount;
    uint8_t* p = rgb + static_cast<size_t>(x) * 3;
    p[0] = clamp_byte(red + n);
    p[1] = clamp_byte(green + n);
    // Other bits of the same state add -1..2 to blue alone.
    p[2] = clamp_byte(blue + n + static_cast<int>((noise_ >> 8) & 3) - 1);
  }
}

std::vector<uint8_t> make_photo_like_jpeg(int width, int height, int quality) {
  PhotoLike photo(width, height);
  // The row index passed in is ignored, because PhotoLike yields rows in call order.
  return test_jpeg::encode(width, height, quality, test_jpeg::Scans::Baseline,
                           [&](unsigned, uint8_t* row) { photo.next_row(row); });
}

}  // namespace bench
