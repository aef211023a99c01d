// What the largest picture of each format that the limits accept costs one import: the
// file is written to disk, then a fresh process of this program reads it whole, as the import
// does, and decodes it for the avatar box. Printed per file: the answer, the time, the peak
// memory the import added (the file's bytes included) and that peak against the import
// budget, and the peak of the import's ledger (what it counted of the same: every block
// allocated for the import, ours and the libraries', allocated minus freed). Files named on the command line are measured too (the AVIF candidates of
// scripts/bench-budget). Linux only: the figures come from /proc/self/status.
// Usage: kestrune_import_budget [--keep DIR] [FILE...]   (--measure FILE: the child's part)
#include <png.h>
#include <webp/encode.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>  // JPEG_MAX_DIMENSION

#include "tests/common/jpeg_writer.h"
#include "tests/common/webp_writer.h"
#include "ui/exchange/file_limits.h"
#include "ui/memory/import_ledger.h"
#include "ui/picture/core/image_limits.h"
#include "ui/picture/core/picture_decoder.h"

namespace {

using kestrune::DecodeError;
using Bytes = std::vector<uint8_t>;

const kestrune::DrawTarget kAvatar{1, 54, 56};

// --- the largest accepted sizes ---------------------------------------------------------

// The largest square side whose pixels in `format` pass the limits, with the file size
// `file_bytes(side)` within the file limit.
int largest_side(kestrune::PixelFormat format, const std::function<uint64_t(int64_t)>& file_bytes) {
  int64_t side = kestrune::kMaxImageSide;
  while (side > 1 && (kestrune::check_image_size(format, side, side) != DecodeError::None ||
                      file_bytes(side) > kestrune::kMaxReadFileSize))
    --side;
  return int(side);
}

void put16(std::string& s, uint32_t v) { s += char(v), s += char(v >> 8); }
void put32(std::string& s, uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); }
void put24(std::string& s, uint32_t v) { s += char(v), s += char(v >> 8), s += char(v >> 16); }

// --- writers ------------------------------------------------------------------------------

// 24-bit bottom-up BMP, a gradient.
void write_bmp(const std::string& path, int side) {
  const uint32_t stride = (uint32_t(side) * 3 + 3) & ~3u;
  std::string head = "BM";
  put32(head, 54 + stride * uint32_t(side));
  put32(head, 0), put32(head, 54), put32(head, 40), put32(head, uint32_t(side)), put32(head, uint32_t(side));
  put16(head, 1), put16(head, 24), put32(head, 0), put32(head, stride * uint32_t(side));
  put32(head, 2835), put32(head, 2835), put32(head, 0), put32(head, 0);
  std::ofstream out(path, std::ios::binary);
  out << head;
  std::string row(stride, '\0');
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) row[size_t(x) * 3] = char(x), row[size_t(x) * 3 + 1] = char(y), row[size_t(x) * 3 + 2] = char(x + y);
    out << row;
  }
}

// RGBA PNG, a gradient with a ramp of alpha, at zlib's fastest level.
void write_png(const std::string& path, int side) {
  FILE* file = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_init_io(png, file);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, png_uint_32(side), png_uint_32(side), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(side) * 4);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      png_byte* p = &row[size_t(x) * 4];
      p[0] = png_byte(x), p[1] = png_byte(y), p[2] = png_byte(x ^ y), p[3] = png_byte(x + y);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// A colour baseline JPEG (4:2:0) of side x side whose every block is flat mid-grey. The
// headers and standard Huffman tables are libjpeg's for a 16 x 16 picture; the size is
// patched and the scan is every MCU's codes repeated: four luminance blocks of DC difference
// 0 ("00") and end of block ("1010"), then two chroma blocks of "00" and "00", 4 bytes.
void write_jpeg(const std::string& path, int side) {
  const std::vector<uint8_t> bytes = test_jpeg::encode(16, 16, 75, test_jpeg::Scans::Baseline,
                                                       [](unsigned, uint8_t* row) { std::memset(row, 128, 48); });
  std::string small(bytes.begin(), bytes.end());
  const size_t sof = small.find("\xFF\xC0");
  small[sof + 5] = char(side >> 8), small[sof + 6] = char(side);
  small[sof + 7] = char(side >> 8), small[sof + 8] = char(side);
  const size_t sos = small.find("\xFF\xDA");
  const size_t scan = sos + 2 + ((uint8_t(small[sos + 2]) << 8) | uint8_t(small[sos + 3]));
  std::ofstream out(path, std::ios::binary);
  out.write(small.data(), std::streamsize(scan));
  const uint64_t mcus = uint64_t((side + 15) / 16) * uint64_t((side + 15) / 16);
  const std::string mcu("\x28\xA2\x8A\x00", 4);
  std::string chunk;
  for (int i = 0; i < 4096; ++i) chunk += mcu;
  uint64_t left = mcus;
  for (; left >= 4096; left -= 4096) out << chunk;
  for (; left > 0; --left) out << mcu;
  out << "\xFF\xD9";
}

// A GIF whose one frame fills a side x side screen. Its LZW stream is a clear code and at
// most 253 literal codes, repeated: every code stays 9 bits wide.
void write_gif(const std::string& path, int side) {
  std::string s = "GIF89a";
  put16(s, uint32_t(side)), put16(s, uint32_t(side));
  s += char(0xF7), s += char(0), s += char(0);  // global table of 256 colours
  for (int i = 0; i < 256; ++i) s += char(i), s += char(255 - i), s += char(i / 2);
  s += ',';
  put16(s, 0), put16(s, 0), put16(s, uint32_t(side)), put16(s, uint32_t(side));
  s += char(0), s += char(8);  // no local table; minimum code size 8
  std::ofstream out(path, std::ios::binary);
  out << s;
  std::string block;
  uint32_t bits = 0, count = 0;
  auto emit = [&](uint32_t code) {
    bits |= code << count;
    for (count += 9; count >= 8; count -= 8, bits >>= 8) {
      block += char(bits);
      if (block.size() == 255) {
        out << char(255) << block;
        block.clear();
      }
    }
  };
  const uint64_t pixels = uint64_t(side) * uint64_t(side);
  for (uint64_t i = 0; i < pixels; ++i) {
    if (i % 253 == 0) emit(256);
    emit(uint32_t((i / uint64_t(side) + i % uint64_t(side)) & 255));
  }
  emit(257);
  if (count) block += char(bits);
  if (!block.empty()) out << char(block.size()) << block;
  out << char(0) << ';';
}

// A lossy WebP, a gradient, at libwebp's fastest method.
void write_webp(const std::string& path, int side) {
  std::vector<uint8_t> rgb(size_t(side) * size_t(side) * 3);
  for (size_t y = 0; y < size_t(side); ++y)
    for (size_t x = 0; x < size_t(side); ++x) {
      uint8_t* p = &rgb[(y * size_t(side) + x) * 3];
      p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x + y);
    }
  WebPConfig config;
  WebPConfigInit(&config);
  config.method = 0;
  config.quality = 50;
  WebPPicture picture;
  WebPPictureInit(&picture);
  picture.width = side, picture.height = side;
  WebPPictureImportRGB(&picture, rgb.data(), side * 3);
  rgb = {};
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  if (!WebPEncode(&config, &picture)) std::abort();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(writer.mem), std::streamsize(writer.size));
  WebPMemoryWriterClear(&writer);
  WebPPictureFree(&picture);
}

// An animated WebP: a side x side canvas and two 1 x 1 frames of 10 ms.
void write_webp_animation(const std::string& path, int side) {
  const std::vector<uint8_t> file = test_webp::canvas_with_tiny_frames(side, 2, 10);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

// --- measuring ----------------------------------------------------------------------------

int64_t status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field)));
  return -1;
}

const char* name_of(DecodeError e) {
  switch (e) {
    case DecodeError::None: return "shown";
    case DecodeError::TooLarge: return "too large";
    case DecodeError::OutOfMemory: return "out of memory";
    case DecodeError::Truncated: return "cut short";
    case DecodeError::Unsupported: return "unsupported";
    default: return "unreadable";
  }
}

// The child's part: read the file whole, decode it for the avatar, print one line.
int measure(const char* path) {
  const int64_t before = status_kib("VmRSS:");
  const auto start = std::chrono::steady_clock::now();
  DecodeError e = DecodeError::None;
  kestrune::LedgerFigures ledger;
  int width = 0, height = 0;
  {
    kestrune::ImportLedger import;  // the budget, as the program's import has it
    // Room for the whole file first, as the import's reader takes it.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Bytes bytes(size_t(in.tellg()));
    in.seekg(0).read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    kestrune::DecodedPicture picture;
    e = kestrune::decode_picture(bytes.data(), bytes.size(), true, picture, kAvatar);
    width = picture.image.width, height = picture.image.height;
    ledger = import.figures();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const int64_t peak = status_kib("VmHWM:") - before;
  std::printf("%s|%.0f|%lld|%lld|%dx%d\n", name_of(e), ms, static_cast<long long>(peak),
              static_cast<long long>(ledger.peak >> 10), width, height);
  return 0;
}

std::string run_child(const std::string& self, const std::string& file) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], 1);
    close(pipe_fds[0]);
    execl(self.c_str(), self.c_str(), "--measure", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

void print_row(const std::string& what, const std::string& file, const std::string& self) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const double file_mib = double(in.tellg()) / (1 << 20);
  const std::string line = run_child(self, file);
  char answer[32] = {}, size[32] = {};
  double ms = 0;
  long long peak_kib = 0, ledger_kib = 0;
  if (std::sscanf(line.c_str(), "%31[^|]|%lf|%lld|%lld|%31s", answer, &ms, &peak_kib, &ledger_kib, size) != 5) {
    std::printf("| %s | %.1f MiB | failed: %s | | | | |\n", what.c_str(), file_mib, line.c_str());
    return;
  }
  const double peak_mib = double(peak_kib) / 1024;
  const double budget_mib = double(kestrune::kImportBudgetBytes >> 20);
  std::printf("| %s | %.1f MiB | %s (%s) | %.0f ms | %.0f MiB | %.0f %% | %.0f MiB (%.0f %%) |\n", what.c_str(), file_mib,
              answer, size, ms, peak_mib, 100 * peak_mib / budget_mib, double(ledger_kib) / 1024,
              100 * double(ledger_kib) / 1024 / budget_mib);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--measure") == 0) return measure(argv[2]);
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
  std::string dir = "/tmp/kestrune-import-budget";
  int first_file = 1;
  if (argc >= 3 && std::strcmp(argv[1], "--keep") == 0) dir = argv[2], first_file = 3;
  std::system(("mkdir -p '" + dir + "'").c_str());

  using kestrune::PixelFormat;
  const int bmp = largest_side(PixelFormat::Bgr24, [](int64_t s) { return uint64_t(54 + ((s * 3 + 3) & ~3) * s); });
  const int png = largest_side(PixelFormat::Bgra32, [](int64_t) { return 0; });
  const int jpeg = JPEG_MAX_DIMENSION;  // libjpeg's own limit, below ours
  int gif = 1;
  while (int64_t{gif + 1} * (gif + 1) * 9 <= kestrune::kImportBudgetBytes) ++gif;
  const int webp = std::min(16383, largest_side(PixelFormat::Bgr24, [](int64_t) { return 0; }));
  int anim = 1;
  while (int64_t{anim + 1} * (anim + 1) * 16 <= kestrune::kImportBudgetBytes) ++anim;

  struct Row {
    std::string what, file;
    std::function<void(const std::string&, int)> write;
    int side;
  };
  const std::vector<Row> rows = {
      {"BMP, 24-bit, " + std::to_string(bmp) + "²", "largest.bmp", write_bmp, bmp},
      {"PNG, RGBA, " + std::to_string(png) + "²", "largest.png", write_png, png},
      {"JPEG, baseline 4:2:0, " + std::to_string(jpeg) + "²", "largest.jpg", write_jpeg, jpeg},
      {"GIF, one frame, " + std::to_string(gif) + "²", "largest.gif", write_gif, gif},
      {"WebP, lossy, " + std::to_string(webp) + "²", "largest.webp", write_webp, webp},
      {"WebP, animation, " + std::to_string(anim) + "² canvas", "largest-anim.webp", write_webp_animation, anim},
  };
  std::printf("Import budget %lld MiB, file limit %llu MiB; the avatar box (54 x 56, stretched).\n\n",
              static_cast<long long>(kestrune::kImportBudgetBytes >> 20),
              static_cast<unsigned long long>(kestrune::kMaxReadFileSize >> 20));
  std::printf("| picture | file | answer (decoded size) | time | peak memory of the import | of the budget | "
              "the ledger's peak (of the budget) |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const Row& row : rows) {
    const std::string path = dir + "/" + row.file;
    row.write(path, row.side);
    print_row(row.what, path, self);
  }
  for (int i = first_file; i < argc; ++i) {
    std::string name = argv[i];
    print_row(name.substr(name.find_last_of('/') + 1), name, self);
  }
  return 0;
}
