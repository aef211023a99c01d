// JPEG files for tests, written a row at a time (a picture of 100 megapixels is never in
// memory whole) in the scan layouts the decoders must tell apart. Portable: the native tests
// and the Windows driver both use it.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace test_jpeg {

enum class Scans {
  Baseline,             // one interleaved sequential scan
  Progressive,          // libjpeg's simple progression
  OneScanPerComponent,  // sequential, three scans of one component each
};

// Fills the RGB row `y` (width * 3 bytes).
using RowFiller = std::function<void(unsigned y, uint8_t* rgb)>;

std::vector<uint8_t> encode(int width, int height, int quality, Scans scans, const RowFiller& fill);

// Where each scan's SOS marker begins.
std::vector<size_t> scan_starts(const std::vector<uint8_t>& file);

}  // namespace test_jpeg
