// What the picture decoder tests share: the test images, a reference picture as 8-bit RGBA
// (from stb_image or another decoder), pixel comparisons and little-endian field writers.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ui/picture/core/image.h"

namespace kestrune::test {

using Bytes = std::vector<uint8_t>;

// A file under tests/data/images.
std::string image_path(const std::string& name);
Bytes read_file(const std::string& name);

// Red, green, blue, alpha of one pixel, whatever the format (alpha 255 where there is none).
struct Rgba {
  int r, g, b, a;
};
Rgba pixel_at(const Image& img, int x, int y);

// A reference picture as 8-bit RGBA rows.
struct Reference {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  Rgba at(int x, int y) const {
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};
Reference stb_reference(const Bytes& file);
// A 16-bit PNG through stb_image, each sample taken to 8 bits by rounding (v * 255 / 65535).
Reference stb_reference_16(const Bytes& file);
// A netpbm PAM (P7) of depth 3 or 4, 8 bits per sample, as dwebp -pam writes it.
Reference pam_reference(const Bytes& file);

enum class Channels { Colour, ColourAndAlpha, Alpha };
// Largest difference of any of the channels compared.
int max_difference(const Image& img, const Reference& ref, Channels channels);

void put16(Bytes& b, size_t at, uint16_t v);
void put32(Bytes& b, size_t at, uint32_t v);

using Decoder = DecodeError (*)(const uint8_t*, size_t, Image&);
// Decodes each file and compares its colours with the reference decoder's, exactly.
void expect_same_colours(std::initializer_list<const char*> names, Decoder decode,
                         Reference (*reference)(const Bytes&), PixelFormat format);

// Test fields with some members changed from their defaults (C++17 has no designated
// initializers).
template <typename Fields, typename Change>
Fields with(Change change) {
  Fields fields;
  change(fields);
  return fields;
}

}  // namespace kestrune::test
