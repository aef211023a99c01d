/*
 * These are the shared helpers for picture tests: they locate and read the test images, read any
 * decoded Image as RGBA, and build reference pictures with stb_image (8 or 16 bits) or from PAM
 * text. Tests decode with the code under test, build a Reference from the same or a companion
 * file, and let max_difference walk both through pixel_at and Reference::at. put16 and put32 write
 * little-endian fields into the files the tests assemble.
 */
#include "tests/native/picture_reference.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/reference/stb_image_impl.h"

namespace kestrune::test {

std::string image_path(const std::string& name) {
  return std::string(KESTRUNE_TEST_DATA) + "/images/" + name;
}

// A missing file fails the test but still returns an empty vector, so the caller runs on and fails
// at decoding.
Bytes read_file(const std::string& name) {
  std::ifstream in(image_path(name), std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Bgr24 and Bgra32 store blue first. Indexed8 looks up a palette packed as 0xRRGGBB. Formats
// without alpha report 255.
Rgba pixel_at(const Image& img, int x, int y) {
  const uint8_t* p = img.row(y);
  switch (img.format) {
    case PixelFormat::Bgr24: p += 3 * x; return {p[2], p[1], p[0], 255};
    case PixelFormat::Bgra32: p += 4 * x; return {p[2], p[1], p[0], p[3]};
    case PixelFormat::Indexed8: {
      const uint32_t c = img.palette[p[x]];
      return {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF), 255};
    }
  }
  return {};
}

Reference stb_reference(const Bytes& file) {
  Reference ref;
  int channels = 0;
  // Asking for 4 channels makes stb_image expand grey, palette and RGB files to RGBA.
  stbi_uc* px = stbi_load_from_memory(file.data(), int(file.size()), &ref.width, &ref.height,
                                      &channels, 4);
  EXPECT_NE(px, nullptr) << stbi_failure_reason();
  if (px) ref.rgba.assign(px, px + size_t(ref.width) * ref.height * 4);
  stbi_image_free(px);
  return ref;
}

Reference stb_reference_16(const Bytes& file) {
  Reference ref;
  int channels = 0;
  stbi_us* px = stbi_load_16_from_memory(file.data(), int(file.size()), &ref.width, &ref.height, &channels, 4);
  EXPECT_NE(px, nullptr) << stbi_failure_reason();
  if (px) {
    ref.rgba.resize(size_t(ref.width) * ref.height * 4);
    // Rounds to the nearest 8-bit value: 32768 gives (8355840 + 32767) / 65535 = 128, and 65535
    // gives 255.
    for (size_t i = 0; i < ref.rgba.size(); ++i) ref.rgba[i] = uint8_t((px[i] * 255u + 32767u) / 65535u);
  }
  stbi_image_free(px);
  return ref;
}

Reference pam_reference(const Bytes& file) {
  Reference ref;
  const std::string text(file.begin(), file.end());
  const size_t header_end = text.find("ENDHDR\n");
  EXPECT_EQ(text.compare(0, 3, "P7\n"), 0);
  EXPECT_NE(header_end, std::string::npos);
  if (header_end == std::string::npos) return ref;
  auto field = [&](const char* name) {
    const size_t at = text.find(name);
    // A field that is missing, or found only after ENDHDR, reads as 0.
    return at < header_end ? std::atoi(text.c_str() + at + std::strlen(name)) : 0;
  };
  ref.width = field("WIDTH ");
  ref.height = field("HEIGHT ");
  const int depth = field("DEPTH ");
  EXPECT_EQ(field("MAXVAL "), 255);
  // The pixels start just past the 7 characters of "ENDHDR\n".
  const size_t start = header_end + 7, count = size_t(ref.width) * ref.height;
  EXPECT_GE(file.size(), start + count * depth);
  // A depth other than 3 or 4, or too few bytes, yields an empty Reference.
  if ((depth != 3 && depth != 4) || file.size() < start + count * depth) return Reference();
  ref.rgba.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &file[start + i * depth];
    ref.rgba[4 * i] = p[0];
    ref.rgba[4 * i + 1] = p[1];
    ref.rgba[4 * i + 2] = p[2];
    ref.rgba[4 * i + 3] = depth == 4 ? p[3] : 255;
  }
  return ref;
}

// Largest difference of any of the channels compared.
int max_difference(const Image& img, const Reference& ref, Channels channels) {
  EXPECT_EQ(img.width, ref.width);
  EXPECT_EQ(img.height, ref.height);
  // 256 is above any channel difference, so a size mismatch fails callers that expect 0 or at most
  // 1.
  if (img.width != ref.width || img.height != ref.height) return 256;
  int worst = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Rgba a = pixel_at(img, x, y), b = ref.at(x, y);
      // Alpha compares only alpha, Colour only red, green and blue, and ColourAndAlpha all four.
      if (channels != Channels::Alpha)
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      if (channels != Channels::Colour) worst = std::max(worst, std::abs(a.a - b.a));
    }
  return worst;
}

void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
// The low half goes first, so the 32-bit field stays little-endian.
void put32(Bytes& b, size_t at, uint32_t v) {
  put16(b, at, uint16_t(v));
  put16(b, at + 2, uint16_t(v >> 16));
}

// Decodes each file and compares its colours with the reference decoder's, exactly.
void expect_same_colours(std::initializer_list<const char*> names, Decoder decode,
                         Reference (*reference)(const Bytes&), PixelFormat format) {
  for (const char* name : names) {
    const Bytes file = read_file(name);
    Image img;
    ASSERT_EQ(decode(file.data(), file.size(), img), DecodeError::None) << name;
    EXPECT_EQ(img.format, format) << name;
    // Only colour is compared, so a decoder's alpha never makes this fail.
    EXPECT_EQ(max_difference(img, reference(file), Channels::Colour), 0) << name;
  }
}

}  // namespace kestrune::test
