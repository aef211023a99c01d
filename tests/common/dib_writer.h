// Bitmap data as the clipboard and drags carry it, for tests and benchmarks: a packed DIBV5
// of 32-bit pixels with an alpha mask, filled with noise (no pixel like its neighbour, alpha
// never zero), which the program turns into a PNG.
#pragma once
#include <cstdint>
#include <vector>

namespace test_dib {

std::vector<uint8_t> noise_v5(uint32_t width, uint32_t height);

}  // namespace test_dib
