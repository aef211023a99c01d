#include "actions/png_file.h"

#include <png.h>

#include <new>

#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/image_limits.h"

namespace kestrune {

namespace {

// zlib's default level. On the picture area at start, level 9 saves 2 % of the file (78,458
// against 80,083 bytes) for three times the time (bench/png_file_size.cpp).
constexpr int kCompressionLevel = 6;

// Where libpng's output goes, and why writing stopped when it did.
struct Sink {
  std::vector<uint8_t>* out;
  uint64_t limit;
  PngWrite failure;
};

// std::bad_alloc must not pass through libpng's C frames. Under the program's memory policy
// a plain allocation only throws inside a FileSizedAllocations scope; elsewhere running out
// is fatal before this sees it.
bool append(std::vector<uint8_t>& out, const uint8_t* data, size_t size) noexcept {
  try {
    out.insert(out.end(), data, data + size);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void write_to_sink(png_structp png, png_bytep data, size_t size) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (size > sink->limit - sink->out->size()) {
    sink->failure = PngWrite::TooLarge;
    png_error(png, "file limit");
  }
  if (!append(*sink->out, data, size)) {
    sink->failure = PngWrite::OutOfMemory;
    png_error(png, "no memory for the file");
  }
}

void flush_sink(png_structp) {}

// Every libpng error ends in the jump back to write_file; warnings are dropped, nobody reads
// them.
[[noreturn]] void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

// Owns libpng's write state; frees it on every way out, after a longjmp too.
class PngWriteState {
 public:
  PngWriteState()
      : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning)),
        info_(png_ ? png_create_info_struct(png_) : nullptr) {}
  ~PngWriteState() { png_destroy_write_struct(&png_, &info_); }
  PngWriteState(const PngWriteState&) = delete;
  PngWriteState& operator=(const PngWriteState&) = delete;

  explicit operator bool() const { return png_ && info_; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_;
};

// libpng's errors jump back into this function, so from setjmp on it holds only plain data
// and calls nothing with a destructor.
bool write_file(png_structp png, png_infop info, const BgrRows& rows, Sink* sink) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, sink, write_to_sink, flush_sink);
  png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width), static_cast<png_uint_32>(rows.height), 8,
               rows.with_alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, kCompressionLevel);
  png_write_info(png, info);
  png_set_bgr(png);  // libpng swaps each row in its own copy; ours stay untouched
  for (int32_t y = 0; y < rows.height; ++y) {
    if (decode_called_off()) {
      sink->failure = PngWrite::CalledOff;
      png_error(png, "called off");
    }
    png_write_row(png, rows.row(y));
  }
  png_write_end(png, info);
  return true;
}

bool rows_fit_limits(const BgrRows& rows) {
  const PixelFormat format = rows.with_alpha ? PixelFormat::Bgra32 : PixelFormat::Bgr24;
  if (!rows.first || check_image_size(format, rows.width, rows.height) != DecodeError::None) return false;
  return rows.stride >= (rows.with_alpha ? 4u : 3u) * static_cast<size_t>(rows.width);
}

}  // namespace

PngWrite encode_png(const BgrRows& rows, std::vector<uint8_t>& out, uint64_t max_file_bytes) {
  out.clear();
  if (!rows_fit_limits(rows)) return PngWrite::BadPixels;
  PngWriteState state;
  if (!state) return PngWrite::LibraryError;
  Sink sink{&out, max_file_bytes, PngWrite::LibraryError};
  if (!write_file(state.png(), state.info(), rows, &sink)) {
    std::vector<uint8_t>().swap(out);  // a cut-off file's memory goes too
    return sink.failure;
  }
  return PngWrite::Done;
}

PngWrite bmp_file_to_png(const uint8_t* bmp, size_t size, std::vector<uint8_t>& out, uint64_t max_file_bytes) {
  BgrRows rows;
  if (!bmp_file_rows(bmp, size, rows)) {
    out.clear();
    return PngWrite::BadPixels;
  }
  return encode_png(rows, out, max_file_bytes);
}

}  // namespace kestrune
