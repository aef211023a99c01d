// A photo-like test picture made at bench time: smooth sky and ground, large shapes, fine
// texture and sensor-like noise, so that it compresses about as a real photograph does.
#pragma once
#include <cstdint>
#include <vector>

namespace bench {

// The picture as a baseline JPEG (libjpeg defaults: YCbCr 4:2:0) at the given quality.
std::vector<uint8_t> make_photo_like_jpeg(int width, int height, int quality);

}  // namespace bench
