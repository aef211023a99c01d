#include "ui/picture/core/avif_decoder.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "ui/picture/core/avif_coded_size.h"
#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/image_limits.h"
#include "ui/memory_policy.h"

namespace kestrune {
namespace {

DecodeError decode_error_of(const heif_error& error) {
  // libheif's own size limits answer as a failed allocation.
  if (error.code != heif_error_Ok && error.subcode == heif_suberror_Security_limit_exceeded)
    return DecodeError::TooLarge;
  switch (error.code) {
    case heif_error_Ok: return DecodeError::None;
    case heif_error_Memory_allocation_error: return DecodeError::OutOfMemory;
    case heif_error_Unsupported_filetype:
    case heif_error_Unsupported_feature: return DecodeError::Unsupported;
    default: break;
  }
  if (error.subcode == heif_suberror_End_of_data) return DecodeError::Truncated;
  return DecodeError::Corrupt;
}

struct ContextDeleter {
  void operator()(heif_context* p) const { heif_context_free(p); }
};
struct HandleDeleter {
  void operator()(heif_image_handle* p) const { heif_image_handle_release(p); }
};
struct ImageDeleter {
  void operator()(heif_image* p) const { heif_image_release(p); }
};
struct OptionsDeleter {
  void operator()(heif_decoding_options* p) const { heif_decoding_options_free(p); }
};

// The file's bytes, read in place. libheif asks whether each coded picture's bytes are there
// (a grid's tiles one by one) just before it reads and decodes it, on whichever of its
// threads: for a called-off import they never are, and the decode stops between tiles. (A
// failed read or seek itself would end the process: libheif asserts that they succeed.)
struct InPlaceFile {
  const uint8_t* data;
  size_t size;
  int64_t position;
  CancelWatch cancel;
};

int64_t in_place_position(void* file) { return static_cast<InPlaceFile*>(file)->position; }

int in_place_read(void* into, size_t size, void* file) {
  auto* f = static_cast<InPlaceFile*>(file);
  if (f->position < 0 || static_cast<uint64_t>(f->position) > f->size || size > f->size - size_t(f->position))
    return 1;
  if (size == 0) return 0;  // libheif asks for nothing, with no buffer, for an empty item
  std::memcpy(into, f->data + f->position, size);
  f->position += static_cast<int64_t>(size);
  return 0;
}

int in_place_seek(int64_t position, void* file) {
  auto* f = static_cast<InPlaceFile*>(file);
  if (position < 0 || static_cast<uint64_t>(position) > f->size) return 1;
  f->position = position;
  return 0;
}

heif_reader_grow_status in_place_size(int64_t target, void* file) {
  const auto* f = static_cast<InPlaceFile*>(file);
  return target >= 0 && static_cast<uint64_t>(target) <= f->size && !f->cancel.called_off()
             ? heif_reader_grow_status_size_reached
             : heif_reader_grow_status_size_beyond_eof;
}

constexpr heif_reader kInPlaceReader = {1, in_place_position, in_place_read, in_place_seek, in_place_size};

DecodeError decode(const uint8_t* data, size_t size, Image& out) {
  // What dav1d and libheif will really do: the frames the sequence headers code, the size a
  // grid or overlay composes, every reference decoded, whatever ispe says
  // (avif_coded_size.h); judged before libheif reads the file.
  AvifDecodeCost cost;
  if (DecodeError e = judge_avif_decode(data, size, cost); e != DecodeError::None) return e;
  if (cost.peak_bytes > kImportBudgetBytes) return DecodeError::TooLarge;

  // The file's bytes stay the box's; libheif reads them in place.
  InPlaceFile file{data, size, 0, CancelWatch()};
  std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
  if (!context) return DecodeError::OutOfMemory;
  if (DecodeError e = decode_error_of(heif_context_read_from_reader(context.get(), &kInPlaceReader, &file, nullptr));
      e != DecodeError::None)
    return e;
  heif_image_handle* raw_handle = nullptr;
  if (DecodeError e = decode_error_of(heif_context_get_primary_image_handle(context.get(), &raw_handle));
      e != DecodeError::None)
    return e;
  std::unique_ptr<heif_image_handle, HandleDeleter> handle(raw_handle);

  // The size as shown (after a quarter turn), checked before dav1d allocates its frames.
  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
  const PixelFormat format = alpha ? PixelFormat::Bgra32 : PixelFormat::Bgr24;
  if (DecodeError e = check_image_size(format, heif_image_handle_get_width(handle.get()),
                                       heif_image_handle_get_height(handle.get()));
      e != DecodeError::None)
    return e;

  if (cost.pictures > 0) {
    if (DecodeError e = check_image_size(format, cost.max_width, cost.max_height); e != DecodeError::None) return e;
    if (DecodeError e = check_image_size(format, cost.width, cost.height); e != DecodeError::None) return e;
  }

  if (decode_called_off()) return DecodeError::Unreadable;
  std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
  if (!options) return DecodeError::OutOfMemory;
  options->convert_hdr_to_8bit = 1;
  heif_image* raw_image = nullptr;
  if (DecodeError e = decode_error_of(heif_decode_image(handle.get(), &raw_image, heif_colorspace_RGB,
                                                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                                        options.get()));
      e != DecodeError::None)
    return e;
  std::unique_ptr<heif_image, ImageDeleter> image(raw_image);
  if (decode_called_off()) return DecodeError::Unreadable;

  int stride = 0;
  const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
  if (!plane || stride <= 0 || heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8)
    return DecodeError::Unsupported;
  if (DecodeError e = allocate_image(out, format, width, height); e != DecodeError::None) return e;
  const int channels = alpha ? 4 : 3;
  for (int32_t y = 0; y < out.height; ++y) {
    const uint8_t* src = plane + size_t(y) * size_t(stride);
    uint8_t* dst = out.row(y);
    for (int32_t x = 0; x < out.width; ++x, src += channels, dst += channels) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      if (alpha) dst[3] = src[3];
    }
  }
  return DecodeError::None;
}

}  // namespace

DecodeError decode_avif(const uint8_t* data, size_t size, Image& out) {
  out = Image();
  DecodeError e = DecodeError::None;
  // libheif allocates with plain new and expects std::bad_alloc when memory runs out (its
  // planes then answer as a failed allocation); inside this scope the program's new throws
  // it instead of ending the program, and what escapes the library is caught here.
  try {
    FileSizedAllocations library_decode;
    e = decode(data, size, out);
  } catch (const std::bad_alloc&) {
    e = DecodeError::OutOfMemory;
  }
  if (e != DecodeError::None) out = Image();
  return e;
}

}  // namespace kestrune
