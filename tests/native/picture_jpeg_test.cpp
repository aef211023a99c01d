// JPEG through libjpeg-turbo: real files against the bare library, CMYK, errors and damage.
#include <gtest/gtest.h>

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/jpeg_decoder.h"
#include "ui/picture/core/picture_decoder.h"

#include "tests/common/jpeg_writer.h"
#include "tests/native/picture_reference.h"

namespace kestrune {
namespace {

using namespace test;

// The library on its own: default settings, RGB or grey rows.
Reference libjpeg_reference(const Bytes& file) {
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


// A damaged entropy-coded segment comes out grey in the library: not a picture either.
TEST(PictureJpeg, DamagedDataIsNotDecoded) {
  Bytes file = read_file("jpeg/testorig.jpg");
  // Markers in the middle of the scan: the library resynchronises and fills with grey.
  for (size_t at = file.size() / 2; at < file.size() / 2 + 64; at += 2) file[at] = 0xFF, file[at + 1] = 0xD3;
  Image img;
  EXPECT_EQ(decode_jpeg(file.data(), file.size(), img), DecodeError::Corrupt);
  EXPECT_TRUE(img.empty());
}

// A 12000 x 8400 photo-sized file (100 megapixels, made here a stripe of rows at a time,
// baseline and progressive): the avatar box decodes it at 1/8, so it is judged at that
// size, not at the full size that would be over the limits. A progressive file keeps the
// whole picture's coefficients (about 300 MB here) until its last scan: that counts too.
Bytes striped_jpeg(int width, int height, bool progressive) {
  return test_jpeg::encode(width, height, 50, progressive ? test_jpeg::Scans::Progressive : test_jpeg::Scans::Baseline,
                           [&](unsigned y, uint8_t* row) {
                             for (int x = 0; x < width; ++x) {
                               row[size_t(x) * 3] = uint8_t(x * 255 / width);
                               row[size_t(x) * 3 + 1] = uint8_t(y * 255 / unsigned(height));
                               row[size_t(x) * 3 + 2] = uint8_t((x / 600 + y / 600) % 2 ? 200 : 40);
                             }
                           });
}

TEST(PictureJpeg, AHugePhotoIsJudgedAtTheSizeItIsDecoded) {
  const DrawTarget avatar{1, 54, 56};  // the avatar box, stretching
  for (bool progressive : {false, true}) {
    const Bytes file = striped_jpeg(12000, 8400, progressive);
    Image shown;
    int32_t w = 0, h = 0;
    ASSERT_EQ(decode_jpeg_for(file.data(), file.size(), avatar, shown, w, h), DecodeError::None) << progressive;
    EXPECT_EQ(shown.width, 1500);
    EXPECT_EQ(shown.height, 1050);
    EXPECT_EQ(w, 12000);
    EXPECT_EQ(h, 8400);
    // In full it stays over the limits, refused before the library allocates.
    EXPECT_EQ(decode_jpeg(file.data(), file.size(), shown), DecodeError::TooLarge) << progressive;
  }
}

// Bytes that arrive in two halves; the import is called off when the decoder asks for the
// second, which then arrives all the same.
class CalledOffHalfway final : public ByteStream {
 public:
  CalledOffHalfway(const Bytes& bytes, std::atomic<bool>& called_off) : bytes_(bytes), called_off_(called_off) {}
  const uint8_t* data() const override { return bytes_.data(); }
  size_t available() const override { return available_; }
  size_t wait_for_more(size_t) override {
    called_off_ = true;
    available_ = bytes_.size();
    return available_;
  }
  bool finish(ByteSet&) override { return true; }

 private:
  const Bytes& bytes_;
  std::atomic<bool>& called_off_;
  size_t available_ = bytes_.size() / 2;
};

TEST(PictureJpeg, ACalledOffDecodeStopsBetweenRowsOrNeverStarts) {
  const Bytes file = striped_jpeg(1600, 1200, false);
  std::atomic<bool> called_off{false};
  CancelScope scope(called_off);
  Image image;
  int32_t w = 0, h = 0;
  CalledOffHalfway halfway(file, called_off);
  EXPECT_EQ(decode_jpeg_stream(halfway, DrawTarget{}, image, w, h), DecodeError::Unreadable);
  EXPECT_TRUE(image.empty());
  // Called off before it starts: nothing is decoded at all.
  DecodedPicture picture;
  EXPECT_EQ(decode_picture(file.data(), file.size(), true, picture), DecodeError::Unreadable);
  called_off = false;
  EXPECT_EQ(decode_picture(file.data(), file.size(), true, picture), DecodeError::None);
}

// A progressive file arrives in pieces and is called off halfway: the library reads such
// a file whole before its first row, but a called-off import asks for no more than the
// piece it was waiting for.
class CalledOffMidway final : public ByteStream {
 public:
  CalledOffMidway(const Bytes& bytes, std::atomic<bool>& called_off) : bytes_(bytes), called_off_(called_off) {}
  const uint8_t* data() const override { return bytes_.data(); }
  size_t available() const override { return available_; }
  size_t wait_for_more(size_t) override {
    if (called_off_) ++asked_after_;
    available_ = std::min(bytes_.size(), available_ + 512);
    if (available_ >= bytes_.size() / 2) called_off_ = true;
    return available_;
  }
  bool finish(ByteSet&) override { return true; }
  int asked_after() const { return asked_after_; }

 private:
  const Bytes& bytes_;
  std::atomic<bool>& called_off_;
  size_t available_ = 0;
  int asked_after_ = 0;
};

TEST(PictureJpeg, ACalledOffProgressiveDecodeStopsWhileItReadsItsScans) {
  const Bytes file = striped_jpeg(1600, 1200, true);
  ASSERT_GT(file.size(), size_t{8} << 10);
  std::atomic<bool> called_off{false};
  CancelScope scope(called_off);
  CalledOffMidway midway(file, called_off);
  Image image;
  int32_t w = 0, h = 0;
  EXPECT_EQ(decode_jpeg_stream(midway, DrawTarget{}, image, w, h), DecodeError::Unreadable);
  EXPECT_TRUE(image.empty());
  EXPECT_LE(midway.asked_after(), 1) << "pieces read after the import was called off";
}

// Bytes that arrive `step` at a time, as a file read from a slow disk does.
class InPieces final : public ByteStream {
 public:
  InPieces(const Bytes& bytes, size_t step) : bytes_(bytes), step_(step) {}
  const uint8_t* data() const override { return bytes_.data(); }
  size_t available() const override { return available_; }
  size_t wait_for_more(size_t) override {
    available_ = std::min(bytes_.size(), available_ + step_);
    return available_;
  }
  bool finish(ByteSet&) override { return true; }

 private:
  const Bytes& bytes_;
  size_t step_;
  size_t available_ = 0;
};

// The outcome of a damaged file is a function of its bytes: whole or arriving in pieces of
// any size, the same answer and the same pixels. Eight bytes are changed at places all
// through a photo's entropy-coded data; where a bad code results, it is damage either way.
TEST(PictureJpeg, DamageIsSeenHoweverTheBytesArrive) {
  const Bytes photo = read_file("jpeg/rocket.jpg");
  struct Change {
    size_t at;
    int pattern;
  };
  // The first three once passed whole (libjpeg-turbo's fast path) and failed in pieces.
  std::vector<Change> changes = {{1000, 0}, {7305, 1}, {11670, 1}};
  for (size_t at = photo.size() / 8; at + 64 < photo.size(); at += photo.size() / 12) changes.push_back({at, 0});
  int damaged = 0;
  for (const Change& change : changes) {
    const size_t at = change.at;
    Bytes file = photo;
    for (size_t i = 0; i < 8; ++i) file[at + i] = uint8_t(file[at + i] ^ (0x5A + i * 17 + change.pattern * 29));
    Image whole;
    int32_t w = 0, h = 0;
    const DecodeError e = decode_jpeg_for(file.data(), file.size(), DrawTarget{}, whole, w, h);
    damaged += e == DecodeError::Corrupt;
    for (size_t step : {size_t{1} << 18, size_t{4096}, size_t{1000}, size_t{7}}) {
      InPieces pieces(file, step);
      Image streamed;
      EXPECT_EQ(decode_jpeg_stream(pieces, DrawTarget{}, streamed, w, h), e) << "changed at " << at << ", pieces of " << step;
      if (e == DecodeError::None) {
        ASSERT_EQ(streamed.stride * size_t(streamed.height), whole.stride * size_t(whole.height));
        EXPECT_EQ(std::memcmp(streamed.pixels.get(), whole.pixels.get(), whole.stride * size_t(whole.height)), 0)
            << "changed at " << at << ", pieces of " << step;
      }
    }
  }
  EXPECT_GT(damaged, 0);
}

// A sequential file of one scan per component, cut where a scan begins: whole components
// are missing although no scan lacks bits. It is cut, not a picture.
TEST(PictureJpeg, ASequentialFileCutBetweenItsScansIsTruncated) {
  const Bytes file = test_jpeg::encode(160, 120, 75, test_jpeg::Scans::OneScanPerComponent, [](unsigned y, uint8_t* row) {
    for (int x = 0; x < 160; ++x) {
      row[size_t(x) * 3] = uint8_t(x * 3);
      row[size_t(x) * 3 + 1] = uint8_t(y * 2);
      row[size_t(x) * 3 + 2] = uint8_t(255 - x);
    }
  });

  Image image;
  ASSERT_EQ(decode_jpeg(file.data(), file.size(), image), DecodeError::None);
  const std::vector<size_t> scans = test_jpeg::scan_starts(file);
  ASSERT_EQ(scans.size(), 3u);
  // Only the end marker missing counts as cut too: the library cannot tell that apart.
  for (size_t cut : {scans[1], scans[2], file.size() - 2}) {
    EXPECT_EQ(decode_jpeg(file.data(), cut, image), DecodeError::Truncated) << "cut at " << cut;
    EXPECT_TRUE(image.empty());
  }
}

// A small picture of fine detail, so every coefficient has bits to send.
void detail(unsigned y, uint8_t* rgb, int width) {
  for (int x = 0; x < width * 3; ++x) rgb[x] = uint8_t(x * 37 + y * 11 + (x * y) % 7);
}

// Scans past what any encoder writes, or scans that code bits already coded (a scan
// repeated), are damage: each goes over every block again, so a short file of one scan
// repeated would decode for minutes.
TEST(PictureJpeg, NeedlessScansAreDamage) {
  auto fill = [](unsigned y, uint8_t* rgb) { detail(y, rgb, 16); };
  const Bytes progressive = test_jpeg::encode(16, 16, 90, test_jpeg::Scans::Progressive, fill);
  const std::vector<size_t> scans = test_jpeg::scan_starts(progressive);
  ASSERT_EQ(scans.size(), 10u);
  auto last_scan_repeated = [&](int times) {
    const Bytes last(progressive.begin() + long(scans.back()), progressive.end() - 2);
    Bytes file(progressive.begin(), progressive.end() - 2);
    for (int i = 0; i < times; ++i) file.insert(file.end(), last.begin(), last.end());
    file.insert(file.end(), {0xFF, 0xD9});
    return file;
  };
  struct Case {
    const char* what;
    Bytes file;
    DecodeError expected;
  };
  const Case cases[] = {
      {"libjpeg's simple progression", progressive, DecodeError::None},
      {"500 scans, each bit apart", test_jpeg::encode_progressive(16, 16, 500, fill), DecodeError::None},
      {"501 scans", test_jpeg::encode_progressive(16, 16, 501, fill), DecodeError::Corrupt},
      {"2,090 scans", test_jpeg::encode_progressive(16, 16, 2090, fill), DecodeError::Corrupt},
      {"the last scan twice", last_scan_repeated(1), DecodeError::Corrupt},
      {"the last scan 1,001 times", last_scan_repeated(1000), DecodeError::Corrupt},
  };
  for (const Case& c : cases) {
    Image image;
    EXPECT_EQ(decode_jpeg(c.file.data(), c.file.size(), image), c.expected) << c.what;
    EXPECT_EQ(image.empty(), c.expected != DecodeError::None) << c.what;
  }
}

// An APP1 segment: "Exif\0\0", a big-endian TIFF header and IFD0 with the orientation alone,
// padded with zeros to `padding` more bytes.
Bytes exif_orientation_segment(uint16_t orientation, size_t padding = 0) {
  Bytes s = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,
             0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, uint8_t(orientation >> 8), uint8_t(orientation), 0, 0, 0, 0, 0, 0};
  s.resize(s.size() + padding, 0);
  s[2] = uint8_t((s.size() - 2) >> 8), s[3] = uint8_t(s.size() - 2);
  return s;
}

Bytes app_segment(int n, size_t length, uint8_t fill) {
  Bytes s(length + 4, fill);
  s[0] = 0xFF, s[1] = uint8_t(0xE0 + n), s[2] = uint8_t((length + 2) >> 8), s[3] = uint8_t(length + 2);
  return s;
}

// Only the first Exif segment is kept, for the orientation: other APP1 segments (XMP, say)
// and other application segments are passed over unkept, however many.
TEST(PictureJpeg, OnlyTheFirstExifSegmentIsKept) {
  const Bytes jpeg = test_jpeg::encode(16, 8, 90, test_jpeg::Scans::Baseline, [](unsigned y, uint8_t* rgb) { detail(y, rgb, 16); });
  Image stored;
  ASSERT_EQ(decode_jpeg(jpeg.data(), jpeg.size(), stored), DecodeError::None);
  Bytes others;
  for (int i = 0; i < 20; ++i)
    for (int n : {1, 2, 13}) {
      const Bytes s = app_segment(n, 65533, uint8_t('a' + i % 26));
      others.insert(others.end(), s.begin(), s.end());
    }
  struct Case {
    const char* what;
    std::vector<Bytes> segments;
    bool turned;  // orientation 6: the sides swap
  };
  const Case cases[] = {
      {"after other segments", {others, exif_orientation_segment(6)}, true},
      {"the first of two", {exif_orientation_segment(6), others, exif_orientation_segment(1)}, true},
      {"the first of two, as stored", {exif_orientation_segment(1), exif_orientation_segment(6)}, false},
      {"a segment of the largest size", {exif_orientation_segment(6, 65533 - 32)}, true},
      {"an APP1 too short for the Exif name", {app_segment(1, 3, 'E'), exif_orientation_segment(6)}, true},
  };
  for (const Case& c : cases) {
    Bytes file(jpeg.begin(), jpeg.begin() + 2);
    for (const Bytes& s : c.segments) file.insert(file.end(), s.begin(), s.end());
    file.insert(file.end(), jpeg.begin() + 2, jpeg.end());
    Image shown;
    ASSERT_EQ(decode_jpeg(file.data(), file.size(), shown), DecodeError::None) << c.what;
    EXPECT_EQ(shown.width, c.turned ? 8 : 16) << c.what;
    EXPECT_EQ(shown.height, c.turned ? 16 : 8) << c.what;
    if (!c.turned) {
      EXPECT_EQ(std::memcmp(shown.pixels.get(), stored.pixels.get(), stored.stride * 8), 0) << c.what;
    }
  }
}

}  // namespace
}  // namespace kestrune
