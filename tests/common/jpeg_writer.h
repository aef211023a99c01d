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

// A colour file of exactly `scans` scans (1 to 2,090): DC, then every AC coefficient of
// each component alone, each sent from bit 10 down bit by bit. A valid progression of more
// scans than any real encoder writes; coefficients left out stay 0.
std::vector<uint8_t> encode_progressive(int width, int height, int scans, const RowFiller& fill);

// Where each scan's SOS marker begins.
std::vector<size_t> scan_starts(const std::vector<uint8_t>& file);

}  // namespace test_jpeg
