// JPEG through libjpeg with its default decompression settings, to 24-bit BGR.
#include "ui/picture/core/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>
#include <jerror.h>

#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/image_limits.h"
#include "ui/picture/core/orientation.h"

namespace kestrune {
namespace {

// Quirks: where this decoder departs from the letter of the format on purpose. Each is
// named here once, and the code that does it says "quirk: NAME".
//   adobe-inverted-cmyk  CMYK with an Adobe marker is stored inverted (0 = full ink), as
//                        Adobe's writers do; CMYK without one is taken plainly.
//   no-end-marker        a sequential file of one scan that lacks only its end marker
//                        still decodes; a file of several scans that runs out is cut.
//   bad-codes-always-seen  a bad Huffman code is damage however the bytes arrive: the
//                        library is kept on its careful path, which warns of it.

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  // What the library's warnings said about the data.
  bool ran_out;        // the data ended where the decoder wanted more
  bool missing_bits;   // an entropy-coded segment ended before its last block
  bool damaged;        // bad codes, lost restart markers, scans out of order
  bool needless_scans; // scans past kMaxScans, or scans that code bits already coded
  bool called_off;     // the import was called off: nobody wants the picture
};

// More scans than any real encoder writes: each one goes over every block of its components
// again, so a short file of one scan repeated would decode for minutes. The figure is
// libjpeg-turbo's own for this guard.
constexpr int kMaxScans = 500;

void on_error_exit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// The library reads a file of several scans whole before its first output row, and calls
// this between the rows of blocks it reads (and before each output row): a called-off
// import leaves here, through the error exit's jump.
// It also ends a file whose scans go on past kMaxScans or code bits of coefficients again
// (a scan repeated): that is damage, and reading on would only take longer.
void leave_when_called_off(j_common_ptr cinfo) {
  if (!decode_called_off()) return;
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  err->called_off = true;
  std::longjmp(err->jump, 1);
}

void stop_when_called_off(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) err->needless_scans = true;
  if (err->needless_scans) std::longjmp(err->jump, 1);
  leave_when_called_off(cinfo);
}

// The library only warns when data is missing or damaged and fills what it could not
// decode with grey; note what it said (and print nothing). Warnings about markers and
// extra bytes leave every pixel intact.
void on_emit_message(j_common_ptr cinfo, int level) {
  if (level != -1) return;  // trace messages
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  switch (err->pub.msg_code) {
    case JWRN_JPEG_EOF: err->ran_out = true; break;
    case JWRN_HIT_MARKER: err->missing_bits = true; break;
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL: err->damaged = true; break;
    case JWRN_BOGUS_PROGRESSION: err->needless_scans = true; break;
    default: break;
  }
}

// Whether the image read is the whole picture (quirk: no-end-marker). A sequential
// Huffman-coded file of one scan whose data ends after its last block lacks only its end
// marker: the library runs out of data while looking ahead, but has every bit it needs.
// Progressive and arithmetic-coded files give no such sign, and a sequential file of
// several scans (one a component, say) cut at a scan's start has no missing bits either,
// though whole components are missing: running out of data there counts as truncation.
DecodeError damage(const ErrorManager& err, jpeg_decompress_struct& cinfo) {
  if (err.ran_out && (err.missing_bits || cinfo.progressive_mode || cinfo.arith_code ||
                      jpeg_has_multiple_scans(&cinfo)))
    return DecodeError::Truncated;
  if (err.missing_bits || err.damaged || err.needless_scans) return DecodeError::Corrupt;
  return DecodeError::None;
}

// What the library's error exit meant: it ran out of memory, met a picture beyond its own
// limits, or could not read the data.
DecodeError error_of(int code) {
  switch (code) {
    case JERR_OUT_OF_MEMORY: return DecodeError::OutOfMemory;
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW: return DecodeError::TooLarge;
    default: return DecodeError::Corrupt;
  }
}

// Judged at the size it will really be decoded, after the scale is chosen: the scaled
// picture (twice when it is turned: the turn makes a copy) and, for a file of several
// scans, the coefficients of the whole picture that the library keeps until the last scan.
DecodeError judge_decode_size(jpeg_decompress_struct& cinfo, int orientation) {
  if (cinfo.image_width > kMaxImageSide || cinfo.image_height > kMaxImageSide) return DecodeError::TooLarge;
  jpeg_calc_output_dimensions(&cinfo);
  if (DecodeError e = check_image_size(PixelFormat::Bgr24, cinfo.output_width, cinfo.output_height);
      e != DecodeError::None)
    return e;
  int64_t bytes = row_stride(PixelFormat::Bgr24, cinfo.output_width) * cinfo.output_height * (orientation == 1 ? 1 : 2);
  if (jpeg_has_multiple_scans(&cinfo))
    for (int c = 0; c < cinfo.num_components; ++c) {
      const jpeg_component_info& comp = cinfo.comp_info[c];
      // Sides below 2^16 each, in blocks of 8: far from overflowing 64 bits.
      bytes += int64_t{comp.width_in_blocks + comp.h_samp_factor} * (comp.height_in_blocks + comp.v_samp_factor) *
               int64_t{sizeof(JBLOCK)};
    }
  return bytes > kImportBudgetBytes ? DecodeError::TooLarge : DecodeError::None;
}

// libjpeg-turbo can store its default colour conversion in blue, green, red order: the
// same values as RGB, without a second pass over every pixel.
bool ask_for_bgr(jpeg_decompress_struct& cinfo) {
#ifdef JCS_EXTENSIONS
  if (cinfo.out_color_space == JCS_RGB) {
    cinfo.out_color_space = JCS_EXT_BGR;
    return true;
  }
#endif
  (void)cinfo;
  return false;
}

// The library delivers RGB (or already BGR) or grey into the row's own bytes; make them
// BGR in place. Grey is widened from the end so nothing is overwritten before it is read.
void to_bgr_in_place(uint8_t* row, JDIMENSION width, int components, bool bgr) {
  if (components == 3) {
    if (bgr) return;
    for (JDIMENSION x = 0; x < width; ++x, row += 3) {
      const uint8_t red = row[0];
      row[0] = row[2];
      row[2] = red;
    }
  } else {
    for (JDIMENSION x = width; x-- > 0;) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = row[x];
  }
}

// Adobe writers store CMYK inverted (0 = full ink); others store it plainly.
void cmyk_to_bgr(const JSAMPLE* src, JDIMENSION width, bool inverted, uint8_t* dst) {
  for (JDIMENSION x = 0; x < width; ++x, src += 4, dst += 3) {
    unsigned c = src[0], m = src[1], y = src[2], k = src[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    dst[0] = static_cast<uint8_t>((y * k + 127) / 255);
    dst[1] = static_cast<uint8_t>((m * k + 127) / 255);
    dst[2] = static_cast<uint8_t>((c * k + 127) / 255);
  }
}

// A source that hands the library the stream's bytes as they arrive, in pieces of under
// 512 bytes; at the stream's end it gives a fake end marker with the library's own
// warning, as jpeg_mem_src does. The pieces keep libjpeg-turbo's Huffman decoder on its
// careful path: its fast path, taken only with 512 bytes a block buffered, reads a bad code
// as 0 without a warning, so the same damaged file would pass whole and fail arriving in
// pieces (quirk: bad-codes-always-seen).
constexpr size_t kSourcePiece = 511;

struct StreamSource {
  jpeg_source_mgr pub;
  ByteStream* stream;
  size_t given;  // bytes handed to the library so far
};

void source_init(j_decompress_ptr) {}
void source_term(j_decompress_ptr) {}

// Each piece is also a point to leave a called-off import: the library asks for one every
// 511 bytes, also inside a scan's rows and while it reads or skips markers.
boolean source_fill(j_decompress_ptr cinfo) {
  leave_when_called_off(reinterpret_cast<j_common_ptr>(cinfo));
  auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
  size_t have = src->stream->available();
  if (have <= src->given) have = src->stream->wait_for_more(src->given);
  if (have > src->given) {
    const size_t piece = std::min(have - src->given, kSourcePiece);
    src->pub.next_input_byte = src->stream->data() + src->given;
    src->pub.bytes_in_buffer = piece;
    src->given += piece;
    return TRUE;
  }
  static const JOCTET kFakeEnd[2] = {0xFF, JPEG_EOI};
  WARNMS(cinfo, JWRN_JPEG_EOF);
  src->pub.next_input_byte = kFakeEnd;
  src->pub.bytes_in_buffer = 2;
  return TRUE;
}

// Bytes that have arrived are passed over without being handed to the library piece by
// piece: skipped segments may make up most of a file.
void source_skip(j_decompress_ptr cinfo, long count) {
  auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
  if (count <= 0) return;
  auto left = static_cast<size_t>(count);
  while (left > src->pub.bytes_in_buffer) {
    left -= src->pub.bytes_in_buffer;
    src->pub.bytes_in_buffer = 0;
    size_t have = src->stream->available();
    if (have <= src->given) have = src->stream->wait_for_more(src->given);
    const size_t step = std::min(left, have - src->given);
    src->given += step;
    left -= step;
    if (left == 0) return;
    source_fill(cinfo);  // the stream has ended: the fake end marker
  }
  src->pub.next_input_byte += left;
  src->pub.bytes_in_buffer -= left;
}

// The first Exif segment, for the orientation; every other APP1 segment is skipped unread.
// The library would otherwise keep every APP1 segment it was asked to save, however many.
struct ExifSegment {
  JOCTET* data;  // in the library's image pool, freed with the decompressor
  unsigned length;
};

JOCTET next_byte(j_decompress_ptr cinfo) {
  jpeg_source_mgr* src = cinfo->src;
  if (src->bytes_in_buffer == 0) (*src->fill_input_buffer)(cinfo);  // never suspends: see source_fill
  --src->bytes_in_buffer;
  return *src->next_input_byte++;
}

void read_bytes(j_decompress_ptr cinfo, JOCTET* out, unsigned count) {
  for (unsigned i = 0; i < count; ++i) out[i] = next_byte(cinfo);
}

boolean keep_first_exif(j_decompress_ptr cinfo) {
  static const JOCTET kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
  auto* exif = static_cast<ExifSegment*>(cinfo->client_data);
  const unsigned high = next_byte(cinfo);
  const unsigned stated = high << 8 | next_byte(cinfo);
  if (stated < 2) return TRUE;  // a length that does not even count itself: nothing follows
  unsigned length = stated - 2;
  if (!exif->data && length >= sizeof kExif) {
    JOCTET start[sizeof kExif];
    read_bytes(cinfo, start, sizeof kExif);
    length -= sizeof kExif;
    if (std::memcmp(start, kExif, sizeof kExif) == 0) {
      exif->length = unsigned(sizeof kExif) + length;  // at most 65533: the segment's own limit
      exif->data = static_cast<JOCTET*>(
          (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, exif->length));
      std::memcpy(exif->data, kExif, sizeof kExif);
      read_bytes(cinfo, exif->data + sizeof kExif, length);
      return TRUE;
    }
  }
  if (length > 0) (*cinfo->src->skip_input_data)(cinfo, static_cast<long>(length));
  return TRUE;
}

}  // namespace

// longjmp from the library lands in this frame: it holds only plain locals, and every
// call between here and a library error leaves nothing with a destructor on the stack.
DecodeError decode_jpeg(const uint8_t* data, size_t size, Image& out) {
  int32_t full_width = 0, full_height = 0;
  return decode_jpeg_for(data, size, DrawTarget{}, out, full_width, full_height);
}

DecodeError decode_jpeg_for(const uint8_t* data, size_t size, const DrawTarget& target, Image& out,
                            int32_t& full_width, int32_t& full_height) {
  CompleteBytes bytes(data, size);
  return decode_jpeg_stream(bytes, target, out, full_width, full_height);
}

DecodeError decode_jpeg_stream(ByteStream& stream, const DrawTarget& target, Image& out, int32_t& full_width,
                               int32_t& full_height) {
  out = Image();
  full_width = full_height = 0;
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = on_error_exit;
  err.pub.emit_message = on_emit_message;
  err.ran_out = err.missing_bits = err.damaged = err.needless_scans = err.called_off = false;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = stop_when_called_off;
  if (setjmp(err.jump)) {
    const DecodeError e = err.called_off       ? DecodeError::Unreadable
                          : err.needless_scans ? DecodeError::Corrupt
                                               : error_of(err.pub.msg_code);
    jpeg_destroy_decompress(&cinfo);
    out = Image();
    return e;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  StreamSource source;
  source.pub.init_source = source_init;
  source.pub.fill_input_buffer = source_fill;
  source.pub.skip_input_data = source_skip;
  source.pub.resync_to_restart = jpeg_resync_to_restart;
  source.pub.term_source = source_term;
  source.pub.next_input_byte = nullptr;
  source.pub.bytes_in_buffer = 0;
  source.stream = &stream;
  source.given = 0;
  cinfo.src = &source.pub;
  ExifSegment exif{nullptr, 0};
  cinfo.client_data = &exif;
  jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 1, keep_first_exif);
  jpeg_read_header(&cinfo, TRUE);
  const bool bgr = ask_for_bgr(cinfo);
  // The picture is shown as its first Exif segment says: turned and mirrored, at any scale.
  const int orientation = exif.data ? exif_orientation(exif.data, exif.length) : 1;
  const bool swap = swaps_sides(orientation);
  const auto shown_width = static_cast<int32_t>(swap ? cinfo.image_height : cinfo.image_width);
  const auto shown_height = static_cast<int32_t>(swap ? cinfo.image_width : cinfo.image_height);
  // Every scale decodes all of the entropy-coded data; a smaller one saves the inverse DCT,
  // the colour conversion and the memory of the pixels it leaves out.
  cinfo.scale_num = static_cast<unsigned>(jpeg_scale_eighths(shown_width, shown_height, target));
  cinfo.scale_denom = 8;

  // Checked before the library sizes its own buffers from the header.
  DecodeError result = judge_decode_size(cinfo, orientation);
  if (result == DecodeError::None) {
    jpeg_start_decompress(&cinfo);
    const int components = cinfo.output_components;
    JSAMPARRAY cmyk_row = nullptr;
    if (components == 4)  // freed with the decompressor, also after a longjmp
      cmyk_row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                            cinfo.output_width * 4, 1);
    if (components != 1 && components != 3 && components != 4)
      result = DecodeError::Unsupported;
    else
      result = allocate_image(out, PixelFormat::Bgr24, cinfo.output_width, cinfo.output_height);
    const bool inverted = cinfo.saw_Adobe_marker;  // quirk: adobe-inverted-cmyk
    while (result == DecodeError::None && cinfo.output_scanline < cinfo.output_height) {
      if (decode_called_off()) {
        result = DecodeError::Unreadable;
        break;
      }
      uint8_t* dst = out.row(static_cast<int32_t>(cinfo.output_scanline));
      JSAMPROW row = components == 4 ? cmyk_row[0] : dst;
      jpeg_read_scanlines(&cinfo, &row, 1);
      if (components == 4)
        cmyk_to_bgr(cmyk_row[0], cinfo.output_width, inverted, dst);
      else
        to_bgr_in_place(dst, cinfo.output_width, components, bgr);
    }
    // Damage seen while the image was read; what follows its last row (a missing end
    // marker, say) takes nothing from it.
    if (result == DecodeError::None) result = damage(err, cinfo);
    if (result == DecodeError::None) jpeg_finish_decompress(&cinfo);
  }
  if (result == DecodeError::None) result = orient_image(out, orientation);
  if (result == DecodeError::None) {
    full_width = shown_width;
    full_height = shown_height;
  }
  jpeg_destroy_decompress(&cinfo);
  if (result != DecodeError::None) out = Image();
  return result;
}

}  // namespace kestrune
