// A photo-like test picture made at bench time: smooth sky and ground, large shapes, fine
// texture and sensor-like noise, so that it compresses about as a real photograph does.
// Portable: the native decoder benchmarks and the Win32 ones use the same picture.
#pragma once
#include <cstdint>
#include <vector>

namespace bench {

class PhotoLike {
 public:
  PhotoLike(int width, int height);
  // The next row, top first: width red, green, blue triples.
  void next_row(uint8_t* rgb);

 private:
  int width_, height_, next_y_ = 0;
  uint32_t noise_ = 0x9E3779B9u;
  std::vector<int> wave_x_, fine_x_, wave_y_, fine_y_;
};

// The picture as a baseline JPEG (libjpeg defaults: YCbCr 4:2:0) at the given quality.
std::vector<uint8_t> make_photo_like_jpeg(int width, int height, int quality);

}  // namespace bench
