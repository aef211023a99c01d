/*
 * Encodes RGB JPEGs in memory with libjpeg, taking one row at a time from a RowFiller. write owns
 * the compressor from creation to destruction. encode and encode_progressive differ only in the
 * callback that sets the scans after the defaults and quality. scan_starts finds the SOS markers
 * in a finished file.
 */
#include "jpeg_writer.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <jpeglib.h>

namespace test_jpeg {

namespace {

// set_scans chooses the scans once the defaults are set.
std::vector<uint8_t> write(int width, int height, int quality, const std::function<void(jpeg_compress_struct&)>& set_scans,
                           const RowFiller& fill) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // With the standard error manager's default error_exit, a libjpeg error ends the process rather
  // than returning.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows buffer itself with malloc; buffer and size are valid after
  // finishing, then copied and freed.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // jpeg_set_defaults resets quality and scan settings, so it must come before both.
  jpeg_set_defaults(&cinfo);
  // TRUE limits quantisation tables to baseline values.
  jpeg_set_quality(&cinfo, quality, TRUE);
  // Scan settings must be in place before jpeg_start_compress.
  set_scans(cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(size_t(width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    fill(cinfo.next_scanline, row.data());
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> file(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&cinfo);
  return file;
}

}  // namespace

std::vector<uint8_t> encode(int width, int height, int quality, Scans scans, const RowFiller& fill) {
  // Each entry is one component, coefficients 0 to 63, with no successive approximation: a full
  // sequential scan. The array is static because libjpeg reads scan_info throughout compression.
  static const jpeg_scan_info kOneComponentEach[] = {{1, {0}, 0, 63, 0, 0}, {1, {1}, 0, 63, 0, 0}, {1, {2}, 0, 63, 0, 0}};
  return write(width, height, quality, [&](jpeg_compress_struct& cinfo) {
    if (scans == Scans::Progressive) jpeg_simple_progression(&cinfo);
    if (scans == Scans::OneScanPerComponent) {
      cinfo.scan_info = kOneComponentEach;
      cinfo.num_scans = 3;
    }
  }, fill);
}

std::vector<uint8_t> encode_progressive(int width, int height, int scans, const RowFiller& fill) {
  constexpr int kTopBit = 10;  // the highest first bit libjpeg writes for 8-bit samples
  std::vector<jpeg_scan_info> script;
  // One scan for each bit of the coefficients first..last of the components from `first_component`.
  auto add = [&](int components, int first_component, int first, int last) {
    // For each band: a first pass at bit 10 (Ah 0), then refinements with Ah = bit + 1 and Al =
    // bit, giving 11 scans. The DC band plus 3 × 63 AC bands gives 190 × 11 = 2,090 scans.
    for (int bit = kTopBit; bit >= 0; --bit)
      script.push_back({components, {first_component, 1, 2, 0}, first, last, bit == kTopBit ? 0 : bit + 1, bit});
  };
  add(3, 0, 0, 0);  // DC of all three, then every AC coefficient of each component alone
  for (int c = 0; c < 3; ++c)
    for (int k = 1; k < 64; ++k) add(1, c, k, k);
  // Keeps a prefix of the script, so later bits and coefficients are never sent.
  script.resize(size_t(scans));
  return write(width, height, 90, [&](jpeg_compress_struct& cinfo) {
    cinfo.scan_info = script.data();
    cinfo.num_scans = scans;
  }, fill);
}

std::vector<size_t> scan_starts(const std::vector<uint8_t>& file) {
  std::vector<size_t> starts;
  // Entropy data stuffs 0x00 after every 0xFF, so 0xFF 0xDA appears only as a marker.
  for (size_t i = 0; i + 1 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == 0xDA) starts.push_back(i);
  return starts;
}

}  // namespace test_jpeg
