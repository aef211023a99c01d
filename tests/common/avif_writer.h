// AVIF files put together box by box around the coded picture of a real one, for tests and
// benchmarks: grids and overlays, and items whose properties, references, extents or coded
// data a hostile file bends.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test_avif {

using Bytes = std::vector<uint8_t>;

Bytes box(const char* type, const Bytes& payload);
// A full box: version and flags, then the payload.
Bytes full_box(const char* type, uint8_t version, uint32_t flags, const Bytes& payload);

// Property boxes.
Bytes ispe(uint32_t width, uint32_t height);
Bytes irot(int quarter_turns);
Bytes imir(int axis);
Bytes clap(uint32_t width, uint32_t height);  // centred
Bytes pixi(int bits);                         // three channels
Bytes av1c(const Bytes& four_bytes);

// Item data of the derived images.
Bytes grid(int rows, int columns, uint32_t width, uint32_t height);
Bytes overlay(uint32_t width, uint32_t height, uint16_t fill_rgba[4], const std::vector<std::pair<int32_t, int32_t>>& offsets);

struct Item {
  std::string type = "av01";
  Bytes data;
  bool in_idat = false;  // in idat (construction method 1) rather than mdat
  int extents = 1;       // the data named this many times over, one extent each
  std::vector<Bytes> properties;   // associated in this order
  std::vector<uint32_t> dimg;      // derived from these items (ids: 1 for the first item, ...)
  std::vector<uint32_t> auxl;      // an auxiliary picture (alpha) of these
};

// The file of `items`, numbered from 1, the first one the primary.
Bytes file(const std::vector<Item>& items);

// The coded picture of a file of one AV1 item in one extent (as avif/rgb.avif): its av1C
// payload, its OBUs and its size (ispe).
struct Coded {
  Bytes av1c;
  Bytes obus;
  uint32_t width = 0, height = 0;
};
Coded coded_of(const Bytes& avif);

// `obus` with its frame OBUs (and their temporal delimiters) repeated to `frames` in all.
Bytes with_frames(const Bytes& obus, int frames);

}  // namespace test_avif
