// Animated WebP files for tests and benchmarks: a large canvas with tiny frames, the file a
// few hundred bytes whose decoding costs what its canvas costs. Portable (libwebp's encoder).
#pragma once
#include <cstdint>
#include <vector>

namespace test_webp {

// A side x side canvas and `frames` frames of 1 x 1 at its top left, `duration_ms` each,
// alternately red and blue, looping forever.
std::vector<uint8_t> canvas_with_tiny_frames(int side, int frames, int duration_ms);

}  // namespace test_webp
