// BMP, JPEG, PNG, PCX, icon directories and recognition: real files compared with
// reference decoders (stb_image, bare libjpeg, ImageMagick's output), and small
// hand-made files for the rules that real files rarely exercise.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "ui/picture/bmp_decoder.h"
#include "ui/picture/icon_directory.h"
#include "ui/picture/jpeg_decoder.h"
#include "ui/picture/pcx_decoder.h"
#include "ui/picture/picture_decoder.h"
#include "ui/picture/png_decoder.h"
#include "ui/picture/recognize.h"

#include "tests/reference/stb_image_impl.h"

namespace kestrune {
namespace {

using Bytes = std::vector<uint8_t>;

// Joins the data directory that the build passes in as KESTRUNE_TEST_DATA with the images
// subfolder, so every name the tests use, such as "bmp/bpp8.bmp", is relative to that folder.
std::string image_path(const std::string& name) {
  return std::string(KESTRUNE_TEST_DATA) + "/images/" + name;
}

// A missing file is recorded with EXPECT rather than ASSERT, so the test goes on and gets an empty
// vector. The value-initialised iterator passed as `{}` is the end-of-stream iterator, so the
// whole stream is read in binary mode.
Bytes read_file(const std::string& name) {
  std::ifstream in(image_path(name), std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Red, green, blue, alpha of one pixel, whatever the format (alpha 255 where there is none).
struct Rgba {
  // The channels are plain ints rather than bytes, so that subtracting two of them can go negative
  // before std::abs is applied.
  int r, g, b, a;
};

// Reads one pixel of a decoded Image whatever its storage. Bgr24 and Bgra32 hold blue first, so
// the bytes are swapped back. Indexed8 looks its byte up in a palette packed as 0xRRGGBB. For
// example, the entry 0x070102 gives r 7, g 1, b 2 with alpha 255.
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
  // Only a format outside the three cases reaches this line; it gives all four channels as zero.
  return {};
}

// A reference picture as 8-bit RGBA rows.
struct Reference {
  // rgba is packed with no row padding, four bytes per pixel, row after row. The byte offset of
  // (x, y) is (y * width + x) * 4; for a width of 3, pixel (2, 1) starts at byte 20.
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  Rgba at(int x, int y) const {
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// The final argument 4 asks stb_image for RGBA whatever the file holds, so `channels` only
// receives the file's own count and is not used. When loading fails, the failure is recorded and
// the Reference stays at its default zero size.
Reference stb_reference(const Bytes& file) {
  Reference ref;
  int channels = 0;
  stbi_uc* px = stbi_load_from_memory(file.data(), int(file.size()), &ref.width, &ref.height,
                                      &channels, 4);
  EXPECT_NE(px, nullptr) << stbi_failure_reason();
  if (px) ref.rgba.assign(px, px + size_t(ref.width) * ref.height * 4);
  stbi_image_free(px);
  return ref;
}

// Selects what max_difference compares: red, green and blue only; all four channels; or alpha
// alone.
enum class Channels { Colour, ColourAndAlpha, Alpha };

// Largest difference of any of the channels compared.
int max_difference(const Image& img, const Reference& ref, Channels channels) {
  // Both sizes are checked with EXPECT so that each mismatch is reported. The early return of 256
  // is larger than any one-channel difference (0 to 255), so a caller expecting 0 or at most 1
  // fails as well.
  EXPECT_EQ(img.width, ref.width);
  EXPECT_EQ(img.height, ref.height);
  if (img.width != ref.width || img.height != ref.height) return 256;
  int worst = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Rgba a = pixel_at(img, x, y), b = ref.at(x, y);
      if (channels != Channels::Alpha)
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      if (channels != Channels::Colour) worst = std::max(worst, std::abs(a.a - b.a));
    }
  return worst;
}

// Writes little-endian values into a buffer that must already be large enough, since indexing
// grows nothing. For example, put32(b, 10, 0x12345678) writes 78 56 34 12 at bytes 10 to 13.
void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
  put16(b, at, uint16_t(v));
  put16(b, at + 2, uint16_t(v >> 16));
}

// ---------------------------------------------------------------------------- recognition

TEST(PictureRecognition, FirstMatchingRowOfTheTableWins) {
  // Each case pairs a file head with the kind that recognize_picture must report for it.
  struct Case {
    Bytes head;
    PictureKind kind;
  };
  // The cases expect the following. Heads shorter than eight bytes, such as the seven-byte 'BM'
  // and the empty one, are Unknown. An icon directory needs a non-zero image count, and type 1 is
  // an icon, 2 a cursor and 3 nothing. GIF is accepted only as 87a or 89a. The 256-colour PCX
  // needs version 0 or 5, encoding 1 and 8 bits. Monochrome PCX is version 3 with 1 bit.
  const Case cases[] = {
      {{'B', 'M', 0, 0, 0, 0, 0, 0}, PictureKind::Bmp},
      {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0}, PictureKind::Jpeg},
      {{0x89, 'P', 'N', 'G', 0, 0, 0, 0}, PictureKind::Png},  // only 4 bytes are tested
      {{0, 0, 1, 0, 1, 0, 0, 0}, PictureKind::Icon},
      {{0, 0, 1, 0, 0, 0, 0, 0}, PictureKind::Unknown},  // no images
      {{0, 0, 2, 0, 0xFF, 0xFF, 0, 0}, PictureKind::Cursor},
      {{0, 0, 3, 0, 1, 0, 0, 0}, PictureKind::Unknown},
      {{'G', 'I', 'F', '8', '7', 'a', 0, 0}, PictureKind::Gif},
      {{'G', 'I', 'F', '8', '9', 'a', 0, 0}, PictureKind::Gif},
      {{'G', 'I', 'F', '8', '8', 'a', 0, 0}, PictureKind::Unknown},
      {{'G', 'I', 'F', '8', '9', 'b', 0, 0}, PictureKind::Unknown},
      {{0x0A, 5, 1, 8, 0, 0, 0, 0}, PictureKind::Pcx256},
      {{0x0A, 0, 1, 8, 0, 0, 0, 0}, PictureKind::Pcx256},
      {{0x0A, 6, 1, 8, 0, 0, 0, 0}, PictureKind::Unknown},
      {{0x0A, 5, 0, 8, 0, 0, 0, 0}, PictureKind::Unknown},
      {{0x0A, 3, 1, 1, 0, 0, 0, 0}, PictureKind::PcxMono},
      {{0x0A, 5, 1, 1, 0, 0, 0, 0}, PictureKind::Unknown},  // monochrome only as version 3
      {{0x0A, 3, 1, 4, 0, 0, 0, 0}, PictureKind::Unknown},
      {{'B', 'M', 0, 0, 0, 0, 0}, PictureKind::Unknown},  // 7 bytes
      {{}, PictureKind::Unknown},
      {{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, PictureKind::Unknown},
  };
  // The message prints the head's length and its first byte, or -1 when the head is empty, to tell
  // the cases apart on failure.
  for (const Case& c : cases)
    EXPECT_EQ(recognize_picture(c.head.data(), c.head.size()), c.kind)
        << "case with " << c.head.size() << " bytes, first " << (c.head.empty() ? -1 : c.head[0]);
}

TEST(PictureRecognition, RealFiles) {
  // One real file for each recognised kind, so that the signature checks are also tried on full
  // headers written by other programs.
  const std::pair<const char*, PictureKind> cases[] = {
      {"bmp/bpp8.bmp", PictureKind::Bmp},          {"jpeg/testorig.jpg", PictureKind::Jpeg},
      {"png/basn2c08.png", PictureKind::Png},       {"icon/mixed.ico", PictureKind::Icon},
      {"gif/treescap.gif", PictureKind::Gif},       {"pcx/colour256.pcx", PictureKind::Pcx256},
      {"pcx/mono.pcx", PictureKind::PcxMono},
  };
  for (const auto& [name, kind] : cases) {
    const Bytes file = read_file(name);
    EXPECT_EQ(recognize_picture(file.data(), file.size()), kind) << name;
  }
}

// ---------------------------------------------------------------------------- BMP

using Decoder = DecodeError (*)(const uint8_t*, size_t, Image&);

// Decodes each file and compares its colours with the reference decoder's, exactly.
void expect_same_colours(std::initializer_list<const char*> names, Decoder decode,
                         Reference (*reference)(const Bytes&), PixelFormat format) {
  // An ASSERT failure inside this void helper returns from the helper, so the names after a file
  // that fails to decode are skipped. Only colour is compared, and it must match the reference
  // exactly, with a difference of 0.
  for (const char* name : names) {
    const Bytes file = read_file(name);
    Image img;
    ASSERT_EQ(decode(file.data(), file.size(), img), DecodeError::None) << name;
    EXPECT_EQ(img.format, format) << name;
    EXPECT_EQ(max_difference(img, reference(file), Channels::Colour), 0) << name;
  }
}

TEST(PictureBmp, SupportedDepthsMatchStbImage) {
  // Every depth is expected as Bgr24, so the 1, 4 and 8-bit files come out with their table
  // already applied rather than as indices.
  expect_same_colours({"bmp/bpp1.bmp", "bmp/bpp4.bmp", "bmp/bpp8.bmp", "bmp/bpp24.bmp",
                       "bmp/bpp32.bmp", "bmp/v5-bpp4.bmp", "bmp/v5-bpp8.bmp", "bmp/topdown24.bmp",
                       "bmp/topdown8.bmp"},
                      decode_bmp, stb_reference, PixelFormat::Bgr24);
}

// Each pair holds the same picture stored bottom-up and top-down. After decoding, the two buffers
// must be byte for byte identical.
TEST(PictureBmp, TopDownAndBottomUpGiveTheSamePicture) {
  for (auto [a, b] : {std::pair{"bmp/bpp24.bmp", "bmp/topdown24.bmp"},
                      std::pair{"bmp/bpp8.bmp", "bmp/topdown8.bmp"}}) {
    const Bytes fa = read_file(a), fb = read_file(b);
    Image ia, ib;
    ASSERT_EQ(decode_bmp(fa.data(), fa.size(), ia), DecodeError::None);
    ASSERT_EQ(decode_bmp(fb.data(), fb.size(), ib), DecodeError::None);
    // The buffer sizes are checked first, so that memcmp never reads past the shorter one. Because
    // whole buffers are compared, the row padding bytes must match too.
    ASSERT_EQ(ia.stride * ia.height, ib.stride * ib.height);
    EXPECT_EQ(std::memcmp(ia.pixels.get(), ib.pixels.get(), ia.stride * ia.height), 0) << b;
  }
}

// Rejected files must give Unsupported and must also leave the image empty.
TEST(PictureBmp, CompressedAndSixteenBitFilesAreRejected) {
  for (const char* name : {"bmp/rle8.bmp", "bmp/v5-bitfields16.bmp", "bmp/v5-bitfields32.bmp"}) {
    const Bytes file = read_file(name);
    Image img;
    EXPECT_EQ(decode_bmp(file.data(), file.size(), img), DecodeError::Unsupported) << name;
    EXPECT_TRUE(img.empty());
  }
}

// A small 8-bit bitmap, 3 x 2, with every field settable.
// Test fields with some members changed from their defaults (C++17 has no designated
// initializers).
template <typename Fields, typename Change>
Fields with(Change change) {
  // Starts from the default-constructed fields and lets the lambda change some of them. BmpFields
  // and PcxHeader use this to build their test cases.
  Fields fields;
  change(fields);
  return fields;
}

// The defaults describe a 3 x 2 picture at 8 bits with a 4-entry colour table. colours_used is the
// count the header states, and table_entries is the count actually written, so the two can differ.
struct BmpFields {
  uint32_t header_size = 40;
  int32_t width = 3, height = 2;
  uint16_t bpp = 8;
  uint32_t compression = 0;
  uint32_t colours_used = 4;
  uint32_t table_entries = 4;  // entries actually written
  // A positive shift makes the file longer, leaving a gap before the pixels. A negative shift only
  // lowers the offset stated in the header (see make_bmp), so the stated offset points back into
  // the table.
  int32_t offset_shift = 0;    // added to the pixel offset
  size_t drop = 0;             // bytes cut from the end
};

// Builds the file as a 14-byte file header, an info header of header_size bytes, the table, then
// the pixels. With the defaults, the table starts at 54, the pixels at 54 + 16 = 70, rows take 4
// bytes each, and the file is 70 + 8 = 78 bytes. The header fields are always written at their
// 40-byte-header positions, whatever header_size says.
Bytes make_bmp(const BmpFields& s) {
  const size_t table_at = 14 + s.header_size;
  const size_t offset = table_at + s.table_entries * 4 + std::max(0, s.offset_shift);
  // The row stride rounds the bits up to a multiple of 32. Three pixels at 8 bits is 24 bits,
  // giving 4 bytes; 70000 pixels at 8 bits gives exactly 70000 bytes.
  const size_t stride = (size_t(std::abs(s.width)) * s.bpp + 31) / 32 * 4;
  Bytes b(offset + stride * size_t(std::abs(s.height)), 0);
  b[0] = 'B';
  b[1] = 'M';
  // With offset_shift -1, the stated offset is 69, one byte before the end of the table at 70.
  put32(b, 10, uint32_t(int64_t(offset) + std::min(0, s.offset_shift)));
  put32(b, 14, s.header_size);
  put32(b, 18, uint32_t(s.width));
  put32(b, 22, uint32_t(s.height));
  put16(b, 26, 1);
  put16(b, 28, s.bpp);
  put32(b, 30, s.compression);
  put32(b, 46, s.colours_used);
  // Entry i holds 0x112233 * (i + 1). Stored little-endian, its bytes are blue 0x33, green 0x22,
  // red 0x11, then zero, so a decoder that reads the table gives 0x112233 back once the colour is
  // repacked as red, green, blue.
  for (uint32_t i = 0; i < s.table_entries; ++i) put32(b, table_at + 4 * i, 0x112233u * (i + 1));
  // Bottom row 0 1 2, top row 3 200 0: 200 lies beyond the table.
  if (s.bpp == 8 && b.size() >= offset + stride + 3) {
    b[offset] = 0, b[offset + 1] = 1, b[offset + 2] = 2;
    b[offset + stride] = 3, b[offset + stride + 1] = 200, b[offset + stride + 2] = 0;
  }
  // The cut is made after the pixels are written, so it takes bytes from the end of the last
  // stored row. With the defaults, dropping 1 byte removes only that row's padding byte, while
  // dropping 2 bytes also removes a pixel.
  b.resize(b.size() - s.drop);
  return b;
}

// The 12-byte core header makes a 50-byte file: 14 + 12 + 16 for the table + 8 for the pixels.
// That is shorter than 54 bytes, so the expected result is Truncated.
TEST(PictureBmp, HeaderRules) {
  struct Case {
    const char* what;
    BmpFields fields;
    DecodeError expected;
  };
  // Some cases rest on derived numbers. A gap of 8 puts the pixels at 78. colours_used 0 is read
  // as 256 entries, a 1024-byte table ending at 1078; the pixel offset 54 + 16 + 1000 = 1070 falls
  // inside that table, so the file is Corrupt. 0xFFFFFFFF entries would run past the end of the
  // file.
  const Case cases[] = {
      {"plain", {}, DecodeError::None},
      {"V5 header: table after 124 bytes", {124}, DecodeError::None},
      {"core header of 12 bytes", {12}, DecodeError::Truncated},  // under 54 bytes
      {"header of 39 bytes", {39}, DecodeError::Unsupported},
      {"RLE8", with<BmpFields>([](auto& f) { f.compression = 1; }), DecodeError::Unsupported},
      {"bit fields", with<BmpFields>([](auto& f) { f.bpp = 32; f.compression = 3; }), DecodeError::Unsupported},
      {"16 bits", with<BmpFields>([](auto& f) { f.bpp = 16; f.colours_used = 0; f.table_entries = 0; }), DecodeError::Unsupported},
      {"2 bits", with<BmpFields>([](auto& f) { f.bpp = 2; }), DecodeError::Unsupported},
      {"offset inside the table", with<BmpFields>([](auto& f) { f.offset_shift = -1; }), DecodeError::Corrupt},
      {"gap after the table", with<BmpFields>([](auto& f) { f.offset_shift = 8; }), DecodeError::None},
      {"colours used 0 means 256 entries", with<BmpFields>([](auto& f) { f.colours_used = 0; f.offset_shift = 1000; }),
       DecodeError::Corrupt},
      {"colours used beyond the file", with<BmpFields>([](auto& f) { f.colours_used = 0xFFFFFFFF; }), DecodeError::Truncated},
      {"last row without its padding", with<BmpFields>([](auto& f) { f.drop = 1; }), DecodeError::None},
      {"last row short", with<BmpFields>([](auto& f) { f.drop = 2; }), DecodeError::Truncated},
      {"negative width is its magnitude", with<BmpFields>([](auto& f) { f.width = -3; }), DecodeError::None},
      {"top-down", with<BmpFields>([](auto& f) { f.height = -2; }), DecodeError::None},
      {"no rows", with<BmpFields>([](auto& f) { f.height = 0; }), DecodeError::Corrupt},
      {"wider than the limit", with<BmpFields>([](auto& f) { f.width = 70000; f.height = 1; }), DecodeError::TooLarge},
      {"more pixels than the limit", with<BmpFields>([](auto& f) { f.width = 65535; f.height = -65535; }), DecodeError::TooLarge},
  };
  for (const Case& c : cases) {
    // The huge cases would need huge files: a 1 x 1 file with their sizes written in.
    const bool huge = std::abs(int64_t{c.fields.width} * c.fields.height) > 100000;
    // A huge case starts from the default 3 x 2 file and then has its own width and height written
    // at offsets 18 and 22, so only the header claims the huge size.
    Bytes file = make_bmp(huge ? BmpFields{} : c.fields);
    if (huge) {
      put32(file, 18, uint32_t(c.fields.width));
      put32(file, 22, uint32_t(c.fields.height));
    }
    Image img;
    EXPECT_EQ(decode_bmp(file.data(), file.size(), img), c.expected) << c.what;
    // Success must leave a non-empty image and failure an empty one, for every header case.
    EXPECT_EQ(img.empty(), c.expected != DecodeError::None) << c.what;
  }
}

// In the default bottom-up file, the first stored row (0 1 2) is the bottom row, y 1, and the
// second row (3 200 0) is the top row, y 0. So pixel (0, 0) is index 3, 0x112233 * 4 = 0x4488CC,
// and (2, 1) is index 2.
TEST(PictureBmp, PixelsLookUpTheTableAndIndicesBeyondItAreBlack) {
  const Bytes file = make_bmp({});
  Image img;
  ASSERT_EQ(decode_bmp(file.data(), file.size(), img), DecodeError::None);
  auto rgb = [&](int x, int y) {
    const Rgba p = pixel_at(img, x, y);
    // Repacks the pixel as 0xRRGGBB so that it can be compared directly with the values make_bmp
    // wrote into the table.
    return uint32_t(p.b | p.g << 8 | p.r << 16);
  };
  EXPECT_EQ(rgb(0, 0), 0x112233u * 4);  // top row is the file's second row
  EXPECT_EQ(rgb(1, 0), 0u);             // index 200 of a 4-entry table
  EXPECT_EQ(rgb(2, 0), 0x112233u);
  EXPECT_EQ(rgb(0, 1), 0x112233u);
  EXPECT_EQ(rgb(2, 1), 0x112233u * 3);

  BmpFields top_down;
  top_down.height = -2;
  const Bytes td = make_bmp(top_down);
  // The same Image is decoded into a second time. In the top-down file the first stored row is the
  // top row, so (0, 0) becomes index 0.
  ASSERT_EQ(decode_bmp(td.data(), td.size(), img), DecodeError::None);
  EXPECT_EQ(rgb(0, 0), 0x112233u);
}

// ---------------------------------------------------------------------------- JPEG

// The library on its own: default settings, RGB or grey rows.
Reference libjpeg_reference(const Bytes& file) {
  // Decodes with libjpeg's default settings, so the output is three-component colour or
  // single-component grey. A grey sample is repeated into red, green and blue, and alpha is always
  // 255. It is used only on files that the tests expect to decode.
  Reference ref;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), file.size());
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  ref.width = int(cinfo.output_width);
  ref.height = int(cinfo.output_height);
  const int n = cinfo.output_components;
  std::vector<uint8_t> row(size_t(ref.width) * n);
  // Reads one scanline at a time into a buffer for one row, then appends each pixel of that row to
  // ref.rgba as RGBA.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW p = row.data();
    jpeg_read_scanlines(&cinfo, &p, 1);
    for (int x = 0; x < ref.width; ++x) {
      const uint8_t* s = &row[size_t(x) * n];
      ref.rgba.insert(ref.rgba.end(), {s[0], s[n == 3 ? 1 : 0], s[n == 3 ? 2 : 0], 255});
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return ref;
}

TEST(PictureJpeg, MatchesTheBareLibrary) {
  expect_same_colours({"jpeg/testorig.jpg", "jpeg/testimgint.jpg", "jpeg/testimgari.jpg",
                       "jpeg/grey.jpg"},
                      decode_jpeg, libjpeg_reference, PixelFormat::Bgr24);
}

// The decoded CMYK file is compared against the PNG it was made from, by mean absolute error per
// channel. The total is divided by 3 * width * height, and the mean must stay below 6.
TEST(PictureJpeg, AdobeCmykLooksLikeItsSource) {
  const Bytes file = read_file("jpeg/cmyk.jpg");
  Image img;
  ASSERT_EQ(decode_jpeg(file.data(), file.size(), img), DecodeError::None);
  const Reference source = stb_reference(read_file("jpeg/cmyk-source.png"));
  ASSERT_EQ(img.width, source.width);
  // Colour-space round trips and compression leave small differences; an uninverted
  // or swapped channel would be off by far more on average.
  double total = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Rgba a = pixel_at(img, x, y), b = source.at(x, y);
      total += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
  EXPECT_LT(total / (3.0 * img.width * img.height), 6.0);
}

// Three failures are tried: a 12-bit file, a file whose bytes 2 to 199 are overwritten with a
// filler so that its header markers are lost, and a length of 0 with a valid pointer. Each must
// return Corrupt. Stderr is captured so that any message from the library during these failures
// makes the test fail.
TEST(PictureJpeg, LibraryErrorsFailQuietly) {
  Bytes file = read_file("jpeg/testorig.jpg");
  const Bytes twelve_bit = read_file("jpeg/testorig12.jpg");
  Bytes garbage = file;
  std::fill(garbage.begin() + 2, garbage.begin() + 200, 0x5A);
  Image img;
  testing::internal::CaptureStderr();
  EXPECT_EQ(decode_jpeg(twelve_bit.data(), twelve_bit.size(), img), DecodeError::Corrupt);
  EXPECT_TRUE(img.empty());
  EXPECT_EQ(decode_jpeg(garbage.data(), garbage.size(), img), DecodeError::Corrupt);
  EXPECT_EQ(decode_jpeg(file.data(), 0, img), DecodeError::Corrupt);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Data that ends before the first image is complete is not a picture, whatever the
// format; data that ends after it (a missing end marker, trailer or padding) is.
TEST(PictureDecoder, TruncatedPicturesAreNotDecoded) {
  // Each case cuts a known number of bytes off a real file and states the result decode_picture
  // must give. The play argument is false, so no animation is requested.
  struct Case {
    const char* file;
    size_t cut_from_end;  // bytes removed
    DecodeError expected;
  };
  // A sequential JPEG survives losing its 2-byte end marker, but a cut of 3 bytes reaches the scan
  // data. The progressive and arithmetic-coded files fail at 3 as well. A GIF still decodes
  // without its 1-byte trailer but is Corrupt at 3.
  const Case cases[] = {
      {"jpeg/testorig.jpg", 2, DecodeError::None},  // sequential, no end-of-image marker
      {"jpeg/testorig.jpg", 3, DecodeError::Truncated},
      {"jpeg/testorig.jpg", 3000, DecodeError::Truncated},
      {"jpeg/testimgint.jpg", 3, DecodeError::Truncated},  // progressive: read whole at start
      {"jpeg/testimgari.jpg", 3, DecodeError::Truncated},  // arithmetic coding
      {"bmp/v5-bpp8.bmp", 1000, DecodeError::Truncated},
      {"pcx/colour256.pcx", 1000, DecodeError::Truncated},  // in the pixels
      {"pcx/colour256.pcx", 100, DecodeError::Truncated},   // in the colour table
      {"gif/treescap-interlaced.gif", 1, DecodeError::None},  // no trailer
      {"gif/treescap-interlaced.gif", 3, DecodeError::Corrupt},
      {"png/basn3p02.png", 20, DecodeError::Truncated},
  };
  // All the cases run under a single stderr capture, so no decoder may print anything for any of
  // the cut files.
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    Bytes file = read_file(c.file);
    ASSERT_GT(file.size(), c.cut_from_end) << c.file;
    file.resize(file.size() - c.cut_from_end);
    DecodedPicture pic;
    EXPECT_EQ(decode_picture(file.data(), file.size(), false, pic), c.expected)
        << c.file << " without its last " << c.cut_from_end << " bytes";
    EXPECT_EQ(pic.image.empty(), c.expected != DecodeError::None) << c.file;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A damaged entropy-coded segment comes out grey in the library: not a picture either.
TEST(PictureJpeg, DamagedDataIsNotDecoded) {
  // Starting from the middle of the file, every even position for 64 bytes becomes the pair 0xFF
  // 0xD3, giving 32 marker sequences inside the scan.
  Bytes file = read_file("jpeg/testorig.jpg");
  // Markers in the middle of the scan: the library resynchronises and fills with grey.
  for (size_t at = file.size() / 2; at < file.size() / 2 + 64; at += 2) file[at] = 0xFF, file[at + 1] = 0xD3;
  Image img;
  EXPECT_EQ(decode_jpeg(file.data(), file.size(), img), DecodeError::Corrupt);
  EXPECT_TRUE(img.empty());
}

// ---------------------------------------------------------------------------- PNG

// The file without its gAMA chunk: PngSuite states gamma 1.0, which the simplified
// interface converts to sRGB while stb_image ignores it.
Bytes without_gamma(const Bytes& png) {
  // The output starts with the 8-byte signature. Each chunk is then 12 bytes plus its length: 4
  // for the big-endian length, 4 for the type, then the data and a 4-byte CRC. An IEND chunk of
  // length 0, for example, takes 12 bytes.
  Bytes out(png.begin(), png.begin() + 8);
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t length = size_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    // The end is clamped to the file, so a chunk claiming more data than remains is copied short
    // and ends the walk. Fewer than 12 trailing bytes are not copied at all.
    const size_t end = std::min(png.size(), at + 12 + length);
    // Every chunk except gAMA is copied unchanged, including its CRC, so the remaining chunks stay
    // valid.
    if (std::memcmp(&png[at + 4], "gAMA", 4) != 0) out.insert(out.end(), png.begin() + at, png.begin() + end);
    at = end;
  }
  return out;
}

// Each PngSuite name is marked by whether it holds 16-bit samples. Those files can only be
// compared on alpha, within 1. All others must match stb_image exactly on colour and alpha.
TEST(PicturePng, MatchesStbImageWithAlphaKept) {
  struct Case {
    const char* name;
    bool linear16;
  };
  const Case cases[] = {
      {"basn0g01", false}, {"basn0g02", false}, {"basn0g04", false}, {"basn0g08", false},
      {"basn0g16", true},  {"basn2c08", false}, {"basn2c16", true},  {"basn3p01", false},
      {"basn3p02", false}, {"basn3p04", false}, {"basn3p08", false}, {"basn4a08", false},
      {"basn4a16", true},  {"basn6a08", false}, {"basn6a16", true},  {"ibasn0g01", false},
      {"ibasn0g08", false}, {"ibasn3p04", false}, {"ibasn3p08", false}, {"ibasn6a08", false},
      {"ftbbn3p08", false}, {"ftbrn2c08", false}, {"ftp1n3p08", false},
      {"rgb-alpha-8", false}, {"palette-4-tRNS", false},
  };
  for (const Case& c : cases) {
    const Bytes file = without_gamma(read_file(std::string("png/") + c.name + ".png"));
    Image img;
    ASSERT_EQ(decode_png(file.data(), file.size(), img), DecodeError::None) << c.name;
    EXPECT_EQ(img.format, PixelFormat::Bgra32);
    // A stride of exactly width * 4 means PNG rows carry no padding, unlike the BMP rows.
    EXPECT_EQ(img.stride, size_t(img.width) * 4);
    // 16-bit files without gAMA count as linear light for the simplified interface,
    // which encodes them to sRGB through its own tables: only alpha compares there.
    if (c.linear16)
      EXPECT_LE(max_difference(img, stb_reference(file), Channels::Alpha), 1) << c.name;
    else
      EXPECT_EQ(max_difference(img, stb_reference(file), Channels::ColourAndAlpha), 0) << c.name;
  }
}

// Other gammas, and a 16-bit transparent colour that stb_image does not apply.
TEST(PicturePng, OtherGammasDecode) {
  // These files are only required to decode. Their pixels are not compared with any reference.
  for (const char* name : {"png/gray-alpha-8-1.8.png", "png/rgb-16-1.8.png",
                           "png/rgb-alpha-16-linear.png", "png/iftbwn0g16.png"}) {
    const Bytes file = read_file(name);
    Image img;
    EXPECT_EQ(decode_png(file.data(), file.size(), img), DecodeError::None) << name;
  }
}

TEST(PicturePng, MalformedFilesFailCleanly) {
  // Damaged compressed data, a bad CRC or an oversized IDAT must each fail and leave the image
  // empty.
  for (const char* name : {"png/malformed/badadler.png", "png/malformed/badcrc.png",
                           "png/malformed/huge_IDAT.png"}) {
    const Bytes file = read_file(name);
    Image img;
    EXPECT_NE(decode_png(file.data(), file.size(), img), DecodeError::None) << name;
    EXPECT_TRUE(img.empty()) << name;
  }
  // Broken ancillary chunks are only warnings.
  for (const char* name : {"png/malformed/bad_iCCP.png", "png/malformed/huge_iCCP_chunk.png"}) {
    const Bytes file = read_file(name);
    Image img;
    // The result may be either success or failure here; only the agreement between the result and
    // an empty image is required.
    const DecodeError e = decode_png(file.data(), file.size(), img);
    EXPECT_EQ(img.empty(), e != DecodeError::None) << name;
  }
}

TEST(PicturePng, SizeIsCheckedBeforeAllocating) {
  // Bytes 16 to 23 of the file are the IHDR width and height, big-endian. Changing them alone
  // would fail the CRC check before any size check, so the lambda recomputes the CRC too.
  Bytes file = read_file("png/basn0g01.png");
  // IHDR width and height, big-endian, with the chunk's CRC made right again.
  auto set_size = [&](uint32_t w, uint32_t h) {
    for (int i = 0; i < 4; ++i) {
      file[16 + i] = uint8_t(w >> (24 - 8 * i));
      file[20 + i] = uint8_t(h >> (24 - 8 * i));
    }
    uint32_t crc = 0xFFFFFFFF;
    // This is the standard CRC-32 used by PNG: it starts at all ones, runs bit by bit with the
    // reflected polynomial 0xEDB88320, and is inverted at the end. It covers bytes 12 to 28, the
    // 4-byte type and the 13 bytes of IHDR data, and is stored big-endian at 29 to 32.
    for (size_t i = 12; i < 29; ++i) {
      crc ^= file[i];
      // `0 - (crc & 1)` is all ones when the low bit is set and zero otherwise, so the polynomial
      // is XORed in only for a set bit, without a branch.
      for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i) file[29 + i] = uint8_t(crc >> (24 - 8 * i));
  };
  Image img;
  // A width of 70000 must be refused on width alone, with a height of 1. The 60000 x 60000 size,
  // 3.6e9 pixels, must be refused on the total.
  set_size(70000, 1);
  EXPECT_EQ(decode_png(file.data(), file.size(), img), DecodeError::TooLarge);
  set_size(60000, 60000);
  EXPECT_EQ(decode_png(file.data(), file.size(), img), DecodeError::TooLarge);
  // Seven bytes are shorter than the 8-byte signature, so the result must be Truncated rather than
  // Corrupt.
  EXPECT_EQ(decode_png(file.data(), 7, img), DecodeError::Truncated);
}

// ---------------------------------------------------------------------------- PCX

TEST(PicturePcx, ColourPictureMatchesImageMagick) {
  // The reference is a PNG of the same picture. The decoder must return palette indices (Indexed8)
  // whose colours match that PNG exactly.
  const Bytes file = read_file("pcx/colour256.pcx");
  Image img;
  ASSERT_EQ(decode_pcx(file.data(), file.size(), img), DecodeError::None);
  EXPECT_EQ(img.format, PixelFormat::Indexed8);
  EXPECT_EQ(max_difference(img, stb_reference(read_file("pcx/colour256.png")), Channels::Colour), 0);
}

// A monochrome picture must come out as indices 0 and 1 with a black and white palette. Each index
// is checked against whether the source pixel's red channel is non-zero.
TEST(PicturePcx, MonochromePictureMatchesItsSource) {
  const Bytes file = read_file("pcx/mono.pcx");
  Image img;
  ASSERT_EQ(decode_pcx(file.data(), file.size(), img), DecodeError::None);
  const Reference source = stb_reference(read_file("pcx/mono-source.png"));
  ASSERT_EQ(img.width, source.width);
  ASSERT_EQ(img.height, source.height);
  EXPECT_EQ(img.palette[0], 0x000000u);
  EXPECT_EQ(img.palette[1], 0xFFFFFFu);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      ASSERT_EQ(img.row(y)[x], source.at(x, y).r ? 1 : 0) << x << "," << y;
}

// PCX header fields; the coded data and tail follow them.
struct PcxHeader {
  // The defaults are a window from (0, 0) to (3, 1), which is 4 x 2 pixels, at 8 bits in one plane
  // with 4 bytes per line.
  uint8_t version = 5, encoding = 1, bpp = 8, planes = 1;
  int16_t xmin = 0, ymin = 0, xmax = 3, ymax = 1;
  uint16_t bytes_per_line = 4;
};

// Writes a 128-byte header with each field at its fixed offset, including planes at 65 and bytes
// per line at 66. The data follows from byte 128 on. All other header bytes stay zero.
Bytes make_pcx(const PcxHeader& s, const Bytes& data) {
  Bytes b(128 + data.size(), 0);
  b[0] = 0x0A;
  b[1] = s.version;
  b[2] = s.encoding;
  b[3] = s.bpp;
  put16(b, 4, uint16_t(s.xmin));
  put16(b, 6, uint16_t(s.ymin));
  put16(b, 8, uint16_t(s.xmax));
  put16(b, 10, uint16_t(s.ymax));
  b[65] = s.planes;
  put16(b, 66, s.bytes_per_line);
  std::copy(data.begin(), data.end(), b.begin() + 128);
  return b;
}

// Builds 769 bytes: a marker byte, then 256 red, green, blue triples. Entry i is (i, 1, 2), so
// entry 7 reads back as 0x070102. A marker other than the default 0x0C tests a table that is not
// recognised.
Bytes palette_block(uint8_t marker = 0x0C) {
  Bytes p(769);
  p[0] = marker;
  for (int i = 0; i < 256; ++i) p[1 + 3 * i] = uint8_t(i), p[2 + 3 * i] = 1, p[3 + 3 * i] = 2;
  return p;
}

// Takes the first vector by value and appends to it, so callers can nest calls without changing
// their arguments.
Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each case builds a PCX file from header fields and coded bytes, then checks the result and, on
// success, every index row after row.
TEST(PicturePcx, ScanLineRules) {
  struct Case {
    const char* what;
    PcxHeader fields;
    Bytes data;
    DecodeError expected;
    Bytes rows;  // indices expected, row after row
  };
  // Eight literal bytes make the two 4-byte lines of the default header.
  const Bytes rows_1234 = {1, 2, 3, 4, 5, 6, 7, 8};
  const Bytes with_table = concat(rows_1234, palette_block());
  const PcxHeader plain;
  // 0xC4 9 is a run of 4 nines, since the count is in the low six bits. A lone 0xC0 stays a data
  // byte, while 0xC1 0xC0 is one 0xC0. In "run stops", 0xC5 3 gives only the two 3s its line has
  // room for. In the monochrome case, 0xA5 gives bits 1010010111, high bit first, and 0xC2 0x40
  // repeats 0x40 to give 0100000001.
  const Case cases[] = {
      {"literal bytes", plain, with_table, DecodeError::None, rows_1234},
      {"runs", plain, concat({0xC4, 9, 0xC2, 7, 0xC2, 6}, palette_block()), DecodeError::None,
       {9, 9, 9, 9, 7, 7, 6, 6}},
      {"0xC0 is a data byte", plain, concat({0xC0, 0xC1, 0xC0, 1, 2, 0xC4, 0}, palette_block()),
       DecodeError::None, {0xC0, 0xC0, 1, 2, 0, 0, 0, 0}},
      {"a run stops at the end of its line", plain,
       concat({1, 2, 0xC5, 3, 0xC4, 4}, palette_block()), DecodeError::None,
       {1, 2, 3, 3, 4, 4, 4, 4}},
      {"padding bytes of a line are dropped", with<PcxHeader>([](auto& f) { f.xmax = 2; f.bytes_per_line = 4; }),
       concat({1, 2, 3, 9, 4, 5, 6, 9}, palette_block()), DecodeError::None, {1, 2, 3, 4, 5, 6}},
      {"data ends in the last line", plain, {1, 2, 3, 4, 5, 6, 0xC2}, DecodeError::Truncated, {}},
      {"line shorter than the width", with<PcxHeader>([](auto& f) { f.bytes_per_line = 3; }), with_table, DecodeError::Corrupt, {}},
      {"xmax below xmin", with<PcxHeader>([](auto& f) { f.xmin = 4; }), with_table, DecodeError::Corrupt, {}},
      {"ymax below ymin", with<PcxHeader>([](auto& f) { f.ymin = 2; }), with_table, DecodeError::Corrupt, {}},
      {"negative window", with<PcxHeader>([](auto& f) { f.xmin = -2; f.ymin = -1; f.xmax = 1; f.ymax = 0; }), with_table,
       DecodeError::None, rows_1234},
      {"encoding 0", with<PcxHeader>([](auto& f) { f.encoding = 0; }), with_table, DecodeError::Unsupported, {}},
      {"version 6", with<PcxHeader>([](auto& f) { f.version = 6; }), with_table, DecodeError::Unsupported, {}},
      {"3 planes", with<PcxHeader>([](auto& f) { f.planes = 3; }), with_table, DecodeError::Unsupported, {}},
      {"4 bits", with<PcxHeader>([](auto& f) { f.bpp = 4; }), with_table, DecodeError::Unsupported, {}},
      {"monochrome", with<PcxHeader>([](auto& f) { f.version = 3; f.bpp = 1; f.xmax = 9; f.bytes_per_line = 2; }),
       {0xA5, 0xC0, 0xC2, 0x40}, DecodeError::None,
       {1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    const Bytes file = make_pcx(c.fields, c.data);
    Image img;
    ASSERT_EQ(decode_pcx(file.data(), file.size(), img), c.expected) << c.what;
    if (c.expected != DecodeError::None) {
      EXPECT_TRUE(img.empty()) << c.what;
      continue;
    }
    Bytes got;
    // Only width bytes are taken from each row, so any stride padding in the decoded image is left
    // out of the comparison.
    for (int y = 0; y < img.height; ++y) got.insert(got.end(), img.row(y), img.row(y) + img.width);
    EXPECT_EQ(got, c.rows) << c.what;
  }
}

TEST(PicturePcx, WhereTheColourTableComesFrom) {
  const Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8};
  Image img;
  // Right after the image data.
  Bytes file = make_pcx({}, concat(rows, palette_block()));
  ASSERT_EQ(decode_pcx(file.data(), file.size(), img), DecodeError::None);
  EXPECT_EQ(img.palette[7], 0x070102u);
  // Not right after the data, but at the end of the file.
  file = make_pcx({}, concat(concat(rows, {0, 0, 0}), palette_block()));
  ASSERT_EQ(decode_pcx(file.data(), file.size(), img), DecodeError::None);
  EXPECT_EQ(img.palette[7], 0x070102u);
  // Nowhere: a grey ramp.
  file = make_pcx({}, concat(rows, palette_block(0x0B)));
  ASSERT_EQ(decode_pcx(file.data(), file.size(), img), DecodeError::None);
  EXPECT_EQ(img.palette[7], 0x070707u);
  file = make_pcx({}, rows);
  ASSERT_EQ(decode_pcx(file.data(), file.size(), img), DecodeError::None);
  EXPECT_EQ(img.palette[200], 0xC8C8C8u);
  // 128 bytes, a header alone, is not enough.
  file = make_pcx({}, {});
  EXPECT_EQ(decode_pcx(file.data(), file.size(), img), DecodeError::Truncated);
}

TEST(PicturePcx, ThreePlanesAreRejected) {
  // A real three-plane file must fail the same way as the hand-made three-plane case.
  const Bytes file = read_file("pcx/planes3.pcx");
  Image img;
  EXPECT_EQ(decode_pcx(file.data(), file.size(), img), DecodeError::Unsupported);
}

// ---------------------------------------------------------------------------- icons

TEST(PictureIcon, ChoosesFromRealFiles) {
  // entry is the index of the directory entry whose stated length and offset the choice must
  // report. Width, height and bit depth are the values the chosen image gives.
  struct Case {
    const char* name;
    int entry;  // the directory entry expected
    int32_t width, height;
    uint16_t bpp;
    bool png;
  };
  const Case cases[] = {
      {"icon/mixed.ico", 1, 32, 32, 4, false},       // the 32 x 32, 16-colour image
      {"icon/truecolour.ico", 2, 24, 24, 32, false},  // none qualifies: the last
      {"icon/png-last.ico", 1, 256, 256, 48, true},
  };
  for (const Case& c : cases) {
    const Bytes file = read_file(c.name);
    IconChoice choice;
    ASSERT_EQ(choose_icon_image(file.data(), file.size(), choice), DecodeError::None) << c.name;
    // Directory entries are 16 bytes each, starting after the 6-byte header. The length is at
    // entry + 8 and the offset at entry + 12; only the two low bytes of each are compared here.
    const size_t entry = 6 + 16 * size_t(c.entry);
    EXPECT_EQ(choice.length, size_t(file[entry + 8] | file[entry + 9] << 8)) << c.name;
    EXPECT_EQ(choice.offset, size_t(file[entry + 12] | file[entry + 13] << 8)) << c.name;
    EXPECT_EQ(choice.width, c.width) << c.name;
    EXPECT_EQ(choice.height, c.height) << c.name;
    EXPECT_EQ(choice.bits_per_pixel, c.bpp) << c.name;
    EXPECT_EQ(choice.is_png, c.png) << c.name;
  }
}

// An icon file whose entries all point at one 4-bit bitmap of the given size; entry i
// states i bytes more than the bitmap needs, which tells the entries apart.
struct IconEntry {
  // These are the width byte and the colour-count byte of one directory entry. All other entry
  // fields are left zero by make_icon.
  uint8_t width, colours;
};

// This is where the shared bitmap starts, after the 6-byte header and 16 bytes per entry; for 3
// entries it is 54.
constexpr size_t kIconImageAt(size_t entries) { return 6 + 16 * entries; }

// The size counts a 40-byte header, a 16-entry table of 64 bytes, then for each row a 4-bit colour
// row and a 1-bit mask row, each padded to 4 bytes. At 8 x 8 both rows are 4 bytes, giving 40 + 64
// + 8 * 8 = 168.
size_t icon_bitmap_length(int32_t width, int32_t height) {
  const size_t colour = (size_t(width) * 4 + 31) / 32 * 4, mask = (size_t(width) + 31) / 32 * 4;
  return 40 + 16 * 4 + (colour + mask) * size_t(height);
}

Bytes make_icon(const std::vector<IconEntry>& entries, int32_t bmp_width = 8,
                int32_t bmp_height = 8, size_t cut = 0) {
  // The file ends with one spare byte per entry, so that entry i, which claims length + i, still
  // fits inside the file.
  const size_t image_at = kIconImageAt(entries.size());
  // A non-zero cut shortens both the stated lengths and the bitmap area, so the bitmap no longer
  // fits the length its entry gives.
  const size_t length = icon_bitmap_length(bmp_width, bmp_height) - cut;
  Bytes b(image_at + length + entries.size(), 0);
  // Reserved word 0, type 1 for an icon, then the entry count. This matches the head that
  // recognition reports as Icon.
  put16(b, 2, 1);
  put16(b, 4, uint16_t(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    b[6 + 16 * i] = entries[i].width;
    b[6 + 16 * i + 2] = entries[i].colours;
    put32(b, 6 + 16 * i + 8, uint32_t(length + i));
    put32(b, 6 + 16 * i + 12, uint32_t(image_at));
  }
  put32(b, image_at, 40);
  put32(b, image_at + 4, uint32_t(bmp_width));
  // The bitmap header states twice the height, covering the colour rows plus the mask rows. The
  // decoded height of 8 is half of that.
  put32(b, image_at + 8, uint32_t(bmp_height * 2));
  put16(b, image_at + 12, 1);
  put16(b, image_at + 14, 4);
  return b;
}

TEST(PictureIcon, DirectoryChoiceRule) {
  // Each case lists the entries and the index expected to be chosen. Since entry i states a length
  // i bytes longer, the chosen index shows up in choice.length.
  struct Case {
    std::vector<IconEntry> entries;
    int chosen;
  };
  // From the cases: a 32-wide entry with 16 or 255 colours qualifies. Entries with 0 or 15
  // colours, or widths 0, 16 or 48, do not. When no entry qualifies, the last one is taken.
  const Case cases[] = {
      {{{32, 16}}, 0},
      {{{16, 16}, {32, 16}, {32, 16}}, 1},  // the first that qualifies
      {{{32, 0}, {32, 15}, {48, 16}}, 2},   // none: the last
      {{{32, 255}, {16, 0}}, 0},
      {{{0, 16}, {16, 16}}, 1},
  };
  for (const Case& c : cases) {
    const Bytes file = make_icon(c.entries);
    IconChoice choice;
    ASSERT_EQ(choose_icon_image(file.data(), file.size(), choice), DecodeError::None);
    EXPECT_EQ(choice.offset, kIconImageAt(c.entries.size()));
    EXPECT_EQ(choice.length, icon_bitmap_length(8, 8) + size_t(c.chosen));
    // The size comes from the bitmap header, 8 x 8, not from the entry's width byte of 32.
    EXPECT_EQ(choice.width, 8);
    EXPECT_EQ(choice.height, 8);
  }
}

TEST(PictureIcon, EntriesAreCheckedAgainstTheFile) {
  IconChoice choice;
  Bytes file = make_icon({{32, 16}});
  // The single entry starts at 6, so bytes 14 and 15 are the low half of its length and 18 holds
  // its offset. The image starts at 22.
  const size_t entry_length = file[14] | file[15] << 8;
  // The image's length reaches one byte past the end of the file.
  put32(file, 14, uint32_t(file.size() - 22 + 1));
  EXPECT_EQ(choose_icon_image(file.data(), file.size(), choice), DecodeError::Truncated);
  put32(file, 14, uint32_t(entry_length));
  // An offset of 0xFFFFFFF0 plus the restored length passes 2^32. Checking the sum in 32 bits
  // would wrap it to a small value, but the result must still be Truncated.
  put32(file, 18, 0xFFFFFFF0);  // offset + length wraps in 32 bits
  EXPECT_EQ(choose_icon_image(file.data(), file.size(), choice), DecodeError::Truncated);

  // Bitmaps that do not fit the stated length.
  file = make_icon({{32, 16}}, 8, 8, 1);
  EXPECT_EQ(choose_icon_image(file.data(), file.size(), choice), DecodeError::Truncated);
  // A directory that ends early, and one with no entries.
  file = make_icon({{16, 0}, {16, 0}});
  // Thirty bytes hold the header, the first entry and half of the second entry.
  EXPECT_EQ(choose_icon_image(file.data(), 6 + 16 + 8, choice), DecodeError::Truncated);
  // With a count of zero the entries are never reached, and the result is Corrupt rather than
  // Truncated.
  put16(file, 4, 0);
  EXPECT_EQ(choose_icon_image(file.data(), file.size(), choice), DecodeError::Corrupt);
  // Sizes from the bitmap header, not the entry: zero or negative fail.
  file = make_icon({{32, 16}}, 0, 8);
  EXPECT_NE(choose_icon_image(file.data(), file.size(), choice), DecodeError::None);
  file = make_icon({{32, 16}}, 8, 8);
  // Offset 22 + 8 is the bitmap header's height field. A stated double height of 1 halves to zero
  // rows.
  put32(file, 22 + 8, 1);  // a double height of 1 leaves no rows
  EXPECT_NE(choose_icon_image(file.data(), file.size(), choice), DecodeError::None);
}

// ---------------------------------------------------------------------------- all decoders

TEST(PictureDecoder, DispatchesByKind) {
  // Each case gives a real file with the kind, pixel format and size decode_picture must report,
  // and whether it animates.
  struct Case {
    const char* name;
    PictureKind kind;
    PixelFormat format;
    int32_t width, height;
    bool animated;
  };
  const Case cases[] = {
      {"bmp/bpp4.bmp", PictureKind::Bmp, PixelFormat::Bgr24, 37, 26, false},
      {"jpeg/testorig.jpg", PictureKind::Jpeg, PixelFormat::Bgr24, 227, 149, false},
      {"png/basn6a08.png", PictureKind::Png, PixelFormat::Bgra32, 32, 32, false},
      {"pcx/colour256.pcx", PictureKind::Pcx256, PixelFormat::Indexed8, 37, 26, false},
      {"pcx/mono.pcx", PictureKind::PcxMono, PixelFormat::Indexed8, 37, 26, false},
      {"gif/fire.gif", PictureKind::Gif, PixelFormat::Indexed8, 30, 60, true},
      {"gif/anim.gif", PictureKind::Gif, PixelFormat::Indexed8, 48, 32, true},
      {"gif/gifgrid.gif", PictureKind::Gif, PixelFormat::Indexed8, 100, 100, false},
  };
  for (const Case& c : cases) {
    const Bytes file = read_file(c.name);
    // Both values of play are tried. animated must be true only for an animated file when play is
    // set.
    for (bool play : {true, false}) {
      DecodedPicture pic;
      ASSERT_EQ(decode_picture(file.data(), file.size(), play, pic), DecodeError::None) << c.name;
      EXPECT_EQ(pic.kind, c.kind) << c.name;
      EXPECT_EQ(pic.image.format, c.format) << c.name;
      EXPECT_EQ(pic.width, c.width) << c.name;
      EXPECT_EQ(pic.height, c.height) << c.name;
      EXPECT_EQ(pic.image.width, c.width) << c.name;
      EXPECT_EQ(pic.animated, c.animated && play) << c.name;
    }
  }
  const Bytes icon = read_file("icon/mixed.ico");
  DecodedPicture pic;
  // An icon is only chosen, not decoded: the image stays empty, while the size and the depth come
  // from the choice kept in pic.icon.
  ASSERT_EQ(decode_picture(icon.data(), icon.size(), true, pic), DecodeError::None);
  EXPECT_EQ(pic.kind, PictureKind::Icon);
  EXPECT_TRUE(pic.image.empty());
  EXPECT_EQ(pic.width, 32);
  EXPECT_EQ(pic.icon.bits_per_pixel, 4);
}

TEST(PictureDecoder, UnrecognisedOrRejectedBytesLeaveNothing) {
  const Bytes text = {'h', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd', '\n'};
  const Bytes rle = read_file("bmp/rle8.bmp");
  for (const Bytes* bytes : {&text, &rle}) {
    DecodedPicture pic;
    // The kind is set to Png beforehand, to show that a failed call resets it to Unknown rather
    // than leaving the old value.
    pic.kind = PictureKind::Png;
    EXPECT_NE(decode_picture(bytes->data(), bytes->size(), true, pic), DecodeError::None);
    EXPECT_EQ(pic.kind, PictureKind::Unknown);
    EXPECT_TRUE(pic.image.empty());
  }
  DecodedPicture pic;
  // A null pointer with length 0, and seven bytes of text, must both give an error.
  EXPECT_NE(decode_picture(nullptr, 0, true, pic), DecodeError::None);
  EXPECT_NE(decode_picture(text.data(), 7, true, pic), DecodeError::None);
}

// Every prefix of a small file of each kind decodes or fails, never reading past it
// (the sanitizer build catches that); a decoded prefix always has pixels.
TEST(PictureDecoder, EveryTruncationIsSafe) {
  for (const char* name : {"bmp/bpp4.bmp", "bmp/v5-bpp8.bmp", "jpeg/testorig.jpg",
                           "png/basn3p02.png", "pcx/mono.pcx", "pcx/colour256.pcx",
                           "icon/mixed.ico", "gif/treescap-interlaced.gif", "gif/anim.gif"}) {
    const Bytes file = read_file(name);
    testing::internal::CaptureStderr();
    for (size_t n = 0; n < file.size(); ++n) {
      // A copy of exactly n bytes, so that reading one byte more is an error.
      const std::unique_ptr<uint8_t[]> prefix(new uint8_t[n + 1]);
      std::memcpy(prefix.get(), file.data(), n);
      DecodedPicture pic;
      // Icons and cursors succeed with an empty image; every other success must carry pixels. The
      // kind must be Unknown exactly when the call fails.
      const DecodeError e = decode_picture(prefix.get(), n, true, pic);
      const bool icon = pic.kind == PictureKind::Icon || pic.kind == PictureKind::Cursor;
      EXPECT_EQ(pic.image.empty(), e != DecodeError::None || icon) << name << " cut to " << n;
      EXPECT_EQ(pic.kind == PictureKind::Unknown, e != DecodeError::None) << name << " cut to " << n;
    }
    // One stderr capture covers all the prefixes of a file, so a single message from any of them
    // fails that file.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
  }
}

TEST(PictureDecoder, CrashersFailCleanly) {
  namespace fs = std::filesystem;
  // Every file in the folder is decoded, except .md files. Either the result is an error with an
  // empty image, or it is success with pixels.
  for (const auto& entry : fs::directory_iterator(image_path("crashers"))) {
    if (entry.path().extension() == ".md") continue;
    const Bytes file = read_file("crashers/" + entry.path().filename().string());
    DecodedPicture pic;
    const DecodeError e = decode_picture(file.data(), file.size(), true, pic);
    EXPECT_EQ(pic.image.empty(), e != DecodeError::None) << entry.path();
  }
}

}  // namespace
}  // namespace kestrune
