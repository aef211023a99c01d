// Decode time of each picture decoder beside a reference decoder on the same bytes in
// the same run; prints own/reference time ratios after the usual table. PCX has no
// reference: Debian's only PCX readers come with larger libraries (SDL2_image). WebP and
// AVIF stand beside their own libraries' bare decodes (libwebp, libheif with dav1d), and the
// Exif orientation read beside the JPEG decode it is part of.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <libheif/heif.h>
#include <png.h>
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "photo_like.h"
#include "ui/picture/core/bmp_decoder.h"
#include "ui/picture/core/gif_animation.h"
#include "ui/picture/core/gif_decoder.h"
#include "ui/picture/core/avif_decoder.h"
#include "ui/picture/core/draw_target.h"
#include "ui/picture/core/jpeg_decoder.h"
#include "ui/picture/core/orientation.h"
#include "ui/picture/core/pcx_decoder.h"
#include "ui/picture/core/png_decoder.h"
#include "ui/picture/core/webp_animation.h"
#include "ui/picture/core/webp_decoder.h"
#include "tests/reference/gif_writer.h"
#include "tests/reference/giflib_memory.h"

#include "tests/reference/stb_image_impl.h"

namespace {

using Bytes = std::vector<uint8_t>;
using kestrune::DecodeError;
using kestrune::Image;

Bytes read_image_file(const char* name) {
  std::ifstream in(std::string(KESTRUNE_TEST_DATA) + "/images/" + name, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "missing %s\n", name);
    std::exit(1);
  }
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The photo-like picture (bench/common/photo_like.h) at 1600 x 1200: compresses about as a
// real photograph does, so the ratios are not those of easy, highly compressible files.
constexpr int kWidth = 1600, kHeight = 1200;

const std::vector<uint8_t>& photo_rgb() {
  static const std::vector<uint8_t> rgb = [] {
    std::vector<uint8_t> all(size_t(kWidth) * kHeight * 3);
    bench::PhotoLike photo(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) photo.next_row(&all[size_t(y) * kWidth * 3]);
    return all;
  }();
  return rgb;
}

// Channel c (0 red, 1 green, 2 blue, 3 an alpha made from green) of pixel (x, y).
uint8_t sample(int x, int y, int c) {
  const uint8_t* p = &photo_rgb()[(size_t(y) * kWidth + x) * 3];
  return c < 3 ? p[c] : uint8_t(255 - p[1] / 2);
}

Bytes make_bmp(int bpp) {
  const size_t table = bpp == 8 ? 1024 : 0, stride = (size_t(kWidth) * bpp / 8 + 3) & ~size_t(3);
  Bytes b(54 + table + stride * kHeight, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put32(10, uint32_t(54 + table));
  put32(14, 40);
  put32(18, kWidth);
  put32(22, kHeight);
  b[26] = 1;
  b[28] = uint8_t(bpp);
  for (size_t i = 0; i < table / 4; ++i) put32(54 + 4 * i, uint32_t(i * 0x010203));
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = &b[54 + table + stride * y];
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < bpp / 8; ++c) row[x * bpp / 8 + c] = sample(x, y, 2 - c);
  }
  return b;
}

Bytes make_jpeg() { return bench::make_photo_like_jpeg(kWidth, kHeight, 90); }

Bytes make_png() {
  std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 4; ++c) rgba[(size_t(y) * kWidth + x) * 4 + c] = sample(x, y, c);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  Bytes b(size);
  png_image_write_to_memory(&image, b.data(), &size, 0, rgba.data(), 0, nullptr);
  b.resize(size);
  return b;
}

// A 256-colour PCX, runs where neighbours repeat.
Bytes make_pcx() {
  Bytes b(128, 0);
  b[0] = 0x0A, b[1] = 5, b[2] = 1, b[3] = 8, b[65] = 1;
  b[8] = uint8_t(kWidth - 1), b[9] = uint8_t((kWidth - 1) >> 8);
  b[10] = uint8_t(kHeight - 1), b[11] = uint8_t((kHeight - 1) >> 8);
  b[66] = uint8_t(kWidth), b[67] = uint8_t(kWidth >> 8);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth;) {
      const uint8_t v = sample(x / 4 * 4, y, 0) & 0xF8;
      int n = 1;
      while (x + n < kWidth && n < 63 && (sample((x + n) / 4 * 4, y, 0) & 0xF8) == v) ++n;
      if (n > 1 || v >= 0xC0) b.insert(b.end(), {uint8_t(0xC0 + n), v});
      else b.push_back(v);
      x += n;
    }
  }
  b.push_back(0x0C);
  for (int i = 0; i < 768; ++i) b.push_back(uint8_t(i));
  return b;
}

// The photo-like picture as a 256-colour GIF (a 3-3-2 colour cube, LZW-coded as giflib
// codes it): the GIF figure a reader wants, beside the small, flat test files.
Bytes make_gif() {
  std::vector<uint32_t> colours(256);
  for (uint32_t i = 0; i < 256; ++i)
    colours[i] = ((i >> 5) * 255 / 7) << 16 | (((i >> 2) & 7) * 255 / 7) << 8 | (i & 3) * 255 / 3;
  std::vector<uint8_t> indices(size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      indices[size_t(y) * kWidth + x] =
          uint8_t((sample(x, y, 0) & 0xE0) | (sample(x, y, 1) & 0xE0) >> 3 | sample(x, y, 2) >> 6);
  test_support::GifWriter gif(kWidth, kHeight, colours);
  gif.lzw_image(kWidth, kHeight, indices, 8).raw({0x3B});
  return gif.bytes();
}

// The photo-like picture as WebP, lossy (quality 90, as a browser saves) or lossless.
Bytes make_webp(bool lossless) {
  const std::vector<uint8_t>& rgb = photo_rgb();
  uint8_t* out = nullptr;
  const size_t size = lossless ? WebPEncodeLosslessRGB(rgb.data(), kWidth, kHeight, kWidth * 3, &out)
                               : WebPEncodeRGB(rgb.data(), kWidth, kHeight, kWidth * 3, 90, &out);
  Bytes b(out, out + size);
  WebPFree(out);
  return b;
}

// An APP1 payload as a phone writes it: "Exif", a big-endian TIFF header and an IFD0 of
// ten entries with the orientation among them.
Bytes make_exif() {
  Bytes b = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 10};
  const uint16_t tags[] = {0x010F, 0x0110, 0x0112, 0x011A, 0x011B, 0x0128, 0x0131, 0x0132, 0x0213, 0x8769};
  for (uint16_t tag : tags) {
    const uint8_t value = tag == 0x0112 ? 6 : 1;
    b.insert(b.end(), {uint8_t(tag >> 8), uint8_t(tag), 0, 3, 0, 0, 0, 1, 0, value, 0, 0});
  }
  b.insert(b.end(), {0, 0, 0, 0});
  return b;
}

struct Inputs {
  Bytes bmp24 = make_bmp(24), bmp8 = make_bmp(8), jpeg = make_jpeg(), png = make_png(),
        pcx = make_pcx(), gif = make_gif(), porsche = read_image_file("gif/porsche.gif"),
        welcome = read_image_file("gif/welcome2.gif"), fire = read_image_file("gif/fire.gif"),
        webp_lossy = make_webp(false), webp_lossless = make_webp(true),
        webp_anim = read_image_file("webp/anim-loop3.webp"), avif = read_image_file("avif/example.avif"),
        avif10 = read_image_file("avif/photo-10bit-422.avif"), exif = make_exif();
};

const Inputs& inputs() {
  static const Inputs in;
  return in;
}

void set_bytes(benchmark::State& state, const Bytes& b) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}

template <DecodeError (*Decode)(const uint8_t*, size_t, Image&)>
void own(benchmark::State& state, const Bytes* b) {
  for (auto _ : state) {
    Image img;
    if (Decode(b->data(), b->size(), img) != DecodeError::None) state.SkipWithError("decode");
    benchmark::DoNotOptimize(img.pixels.get());
  }
  set_bytes(state, *b);
}

void stb(benchmark::State& state, const Bytes* b) {
  for (auto _ : state) {
    int w, h, n;
    stbi_uc* px = stbi_load_from_memory(b->data(), int(b->size()), &w, &h, &n, 0);
    if (!px) state.SkipWithError("stb");
    stbi_image_free(px);
  }
  set_bytes(state, *b);
}

void own_gif_still(benchmark::State& state, const Bytes* b) {
  for (auto _ : state) {
    Image img;
    bool animated;
    if (kestrune::decode_gif_still(b->data(), b->size(), img, animated) != DecodeError::None)
      state.SkipWithError("decode");
    benchmark::DoNotOptimize(img.pixels.get());
  }
  set_bytes(state, *b);
}

// giflib decodes every image of the file (no compositing).
void giflib_all(benchmark::State& state, const Bytes* b) {
  for (auto _ : state) {
    GifMemoryInput in{b, 0};
    int error;
    GifFileType* gif = DGifOpen(&in, read_gif_memory, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) state.SkipWithError("giflib");
    if (gif) DGifCloseFile(gif, &error);
  }
  set_bytes(state, *b);
}

// One round of playback: every frame decoded and drawn on the canvas.
void own_gif_round(benchmark::State& state, const Bytes* b) {
  const int frames = int(state.range(0));
  for (auto _ : state) {
    kestrune::GifAnimation animation;
    if (!animation.open(b->data(), b->size(), 0x00C0C0C0)) state.SkipWithError("open");
    for (int i = 0; i < frames; ++i) animation.advance();
    benchmark::DoNotOptimize(animation.canvas().pixels.get());
  }
  set_bytes(state, *b);
}

// stb_image's animated loader: every frame composited into its own RGBA picture.
void stb_gif_round(benchmark::State& state, const Bytes* b) {
  for (auto _ : state) {
    int *delays = nullptr, w, h, frames, n;
    stbi_uc* px = stbi_load_gif_from_memory(b->data(), int(b->size()), &delays, &w, &h, &frames,
                                            &n, 4);
    if (!px) state.SkipWithError("stb");
    stbi_image_free(px);
    stbi_image_free(delays);
  }
  set_bytes(state, *b);
}

// The bare references allocate their pixels anew each time, as a decode into a new
// picture does.
void bare_libjpeg(benchmark::State& state, const Bytes* b) {
  for (auto _ : state) {
    std::vector<uint8_t> pixels;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, b->data(), b->size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t(cinfo.output_width) * cinfo.output_components;
    pixels.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = &pixels[stride * cinfo.output_scanline];
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.data());
  }
  set_bytes(state, *b);
}

void bare_libpng(benchmark::State& state, const Bytes* b) {
  for (auto _ : state) {
    std::vector<uint8_t> pixels;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, b->data(), b->size());
    image.format = PNG_FORMAT_BGRA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
      state.SkipWithError("libpng");
    benchmark::DoNotOptimize(pixels.data());
  }
  set_bytes(state, *b);
}

// The avatar box (54 x 56, stretched): the target of a dropped picture's scaled decode.
const kestrune::DrawTarget kAvatar{1, 54, 56};

void own_webp(benchmark::State& state, const Bytes* b, bool scaled) {
  for (auto _ : state) {
    kestrune::WebpStill still;
    if (kestrune::decode_webp_for(b->data(), b->size(), scaled ? kAvatar : kestrune::DrawTarget{}, still) !=
        DecodeError::None)
      state.SkipWithError("decode");
    benchmark::DoNotOptimize(still.image.pixels.get());
  }
  set_bytes(state, *b);
}

// libwebp alone: the same output (BGR, into a new buffer) at the same size.
void bare_libwebp(benchmark::State& state, const Bytes* b, bool scaled) {
  WebPBitstreamFeatures features;
  WebPGetFeatures(b->data(), b->size(), &features);
  const int eighths = scaled ? kestrune::jpeg_scale_eighths(features.width, features.height, kAvatar) : 8;
  for (auto _ : state) {
    WebPDecoderConfig config;
    WebPInitDecoderConfig(&config);
    if (eighths < 8) {
      config.options.use_scaling = 1;
      config.options.scaled_width = kestrune::jpeg_scaled_length(features.width, eighths);
      config.options.scaled_height = kestrune::jpeg_scaled_length(features.height, eighths);
    }
    config.output.colorspace = MODE_BGR;
    if (WebPDecode(b->data(), b->size(), &config) != VP8_STATUS_OK) state.SkipWithError("libwebp");
    benchmark::DoNotOptimize(config.output.u.RGBA.rgba);
    WebPFreeDecBuffer(&config.output);
  }
  set_bytes(state, *b);
}

// Every frame of one round, onto the box's background.
void own_webp_round(benchmark::State& state, const Bytes* b) {
  for (auto _ : state) {
    kestrune::WebpAnimation animation;
    if (!animation.open(b->data(), b->size(), 0x00C0C0C0)) state.SkipWithError("open");
    while (animation.advance()) {
    }
    benchmark::DoNotOptimize(animation.canvas().pixels.get());
  }
  set_bytes(state, *b);
}

// libwebp's animation decoder alone, every frame of every loop the file asks for (as the
// playback above goes through them), without putting them on a background.
void bare_webp_round(benchmark::State& state, const Bytes* b) {
  for (auto _ : state) {
    WebPData data{b->data(), b->size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_BGRA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    for (uint32_t loop = 0; loop < std::max<uint32_t>(info.loop_count, 1); ++loop) {
      WebPAnimDecoderReset(decoder);
      while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* pixels;
        int timestamp;
        WebPAnimDecoderGetNext(decoder, &pixels, &timestamp);
        benchmark::DoNotOptimize(pixels);
      }
    }
    WebPAnimDecoderDelete(decoder);
  }
  set_bytes(state, *b);
}

// libheif alone: the primary image to interleaved 8-bit RGB, as the decoder asks for it.
void bare_libheif(benchmark::State& state, const Bytes* b) {
  for (auto _ : state) {
    heif_context* context = heif_context_alloc();
    heif_context_read_from_memory_without_copy(context, b->data(), b->size(), nullptr);
    heif_image_handle* handle = nullptr;
    heif_context_get_primary_image_handle(context, &handle);
    heif_decoding_options* options = heif_decoding_options_alloc();
    options->convert_hdr_to_8bit = 1;
    heif_image* image = nullptr;
    if (heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, options).code !=
        heif_error_Ok)
      state.SkipWithError("libheif");
    int stride;
    benchmark::DoNotOptimize(heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride));
    heif_image_release(image);
    heif_decoding_options_free(options);
    heif_image_handle_release(handle);
    heif_context_free(context);
  }
  set_bytes(state, *b);
}

void own_exif(benchmark::State& state, const Bytes* b) {
  for (auto _ : state) benchmark::DoNotOptimize(kestrune::exif_orientation(b->data(), b->size()));
  set_bytes(state, *b);
}

// Pairs: name/own beside name/<reference>; the summary divides their times.
void register_all() {
  const Inputs& in = inputs();
  using benchmark::RegisterBenchmark;
  RegisterBenchmark("bmp24_1600x1200/own", own<kestrune::decode_bmp>, &in.bmp24);
  RegisterBenchmark("bmp24_1600x1200/stb_image", stb, &in.bmp24);
  RegisterBenchmark("bmp8_1600x1200/own", own<kestrune::decode_bmp>, &in.bmp8);
  RegisterBenchmark("bmp8_1600x1200/stb_image", stb, &in.bmp8);
  RegisterBenchmark("gif_1600x1200/own", own_gif_still, &in.gif);
  RegisterBenchmark("gif_1600x1200/giflib", giflib_all, &in.gif);
  RegisterBenchmark("gif_1600x1200/stb_image", stb, &in.gif);
  RegisterBenchmark("gif_still_porsche/own", own_gif_still, &in.porsche);
  RegisterBenchmark("gif_still_porsche/stb_image", stb, &in.porsche);
  RegisterBenchmark("gif_all_frames_welcome2/own", own_gif_round, &in.welcome)->Arg(6);
  RegisterBenchmark("gif_all_frames_welcome2/stb_image", stb_gif_round, &in.welcome);
  RegisterBenchmark("gif_all_frames_welcome2/giflib", giflib_all, &in.welcome);
  RegisterBenchmark("gif_all_frames_fire/own", own_gif_round, &in.fire)->Arg(33);
  RegisterBenchmark("gif_all_frames_fire/stb_image", stb_gif_round, &in.fire);
  RegisterBenchmark("gif_all_frames_fire/giflib", giflib_all, &in.fire);
  RegisterBenchmark("jpeg_1600x1200/own", own<kestrune::decode_jpeg>, &in.jpeg);
  RegisterBenchmark("jpeg_1600x1200/bare_libjpeg", bare_libjpeg, &in.jpeg);
  RegisterBenchmark("png_1600x1200/own", own<kestrune::decode_png>, &in.png);
  RegisterBenchmark("png_1600x1200/bare_libpng", bare_libpng, &in.png);
  RegisterBenchmark("pcx_1600x1200/own", own<kestrune::decode_pcx>, &in.pcx);
  RegisterBenchmark("webp_lossy_1600x1200/own", own_webp, &in.webp_lossy, false);
  RegisterBenchmark("webp_lossy_1600x1200/bare_libwebp", bare_libwebp, &in.webp_lossy, false);
  RegisterBenchmark("webp_lossy_avatar/own", own_webp, &in.webp_lossy, true);
  RegisterBenchmark("webp_lossy_avatar/bare_libwebp", bare_libwebp, &in.webp_lossy, true);
  RegisterBenchmark("webp_lossless_1600x1200/own", own_webp, &in.webp_lossless, false);
  RegisterBenchmark("webp_lossless_1600x1200/bare_libwebp", bare_libwebp, &in.webp_lossless, false);
  RegisterBenchmark("webp_anim_loop3/own", own_webp_round, &in.webp_anim);
  RegisterBenchmark("webp_anim_loop3/bare_libwebp", bare_webp_round, &in.webp_anim);
  RegisterBenchmark("avif_800x533/own", own<kestrune::decode_avif>, &in.avif);
  RegisterBenchmark("avif_800x533/bare_libheif", bare_libheif, &in.avif);
  RegisterBenchmark("avif_10bit_64x42/own", own<kestrune::decode_avif>, &in.avif10);
  RegisterBenchmark("avif_10bit_64x42/bare_libheif", bare_libheif, &in.avif10);
  // The orientation read beside a whole JPEG decode (1600 x 1200; a 48 MP one takes 25 times longer).
  RegisterBenchmark("exif_orientation/own", own_exif, &in.exif);
  RegisterBenchmark("exif_orientation/jpeg_1600x1200", own<kestrune::decode_jpeg>, &in.jpeg);
}

// Keeps the console table and notes each run's time per iteration for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // With --benchmark_repetitions the medians stand for each benchmark.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      const std::string name = r.run_name.str();
      const std::string group = name.substr(0, name.find('/'));
      std::string who = name.substr(name.find('/') + 1);
      who = who.substr(0, who.find('/'));
      times_[group][who] = r.GetAdjustedRealTime();
    }
  }
  void print_ratios() const {
    std::printf("\n%-28s %-12s %12s %12s %8s\n", "picture", "reference", "own", "reference",
                "ratio");
    for (const auto& [group, by] : times_) {
      const auto own = by.find("own");
      if (own == by.end()) continue;
      for (const auto& [who, t] : by)
        if (who != "own")
          std::printf("%-28s %-12s %12.1f %12.1f %8.2f\n", group.c_str(), who.c_str(),
                      own->second, t, own->second / t);
    }
    std::printf("(nanoseconds per decode; ratio = own / reference)\n");
  }

 private:
  std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  register_all();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
