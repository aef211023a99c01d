/*
 * Shrinks a picture to a smaller 24-bit one by area averaging. make_spans turns each output column
 * and row into the run of source pixels it covers and the weight of each. resample_area first
 * shrinks every source row across into a float buffer as tall as the source, then averages those
 * rows down for each output row. pixel reads blue, green and red from any of the three formats,
 * looking palette entries up.
 */
#include "ui/picture/area_resample.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "ui/picture/image_limits.h"

namespace kestrune {

namespace {

// The source pixels one new pixel covers, with the share of each (summing to 1).
struct Span {
  int32_t first = 0;
  std::vector<float> weights;
};

bool make_spans(int32_t from, int32_t to, std::vector<Span>& spans) {
  try {
    spans.assign(static_cast<size_t>(to), Span());
    const double scale = static_cast<double>(from) / to;
    for (int32_t i = 0; i < to; ++i) {
      const double left = i * scale, right = (i + 1) * scale;
      Span& s = spans[static_cast<size_t>(i)];
      s.first = static_cast<int32_t>(left);
      const int32_t end = std::min<int32_t>(from, static_cast<int32_t>(std::ceil(right)));
      for (int32_t j = s.first; j < end; ++j)
        s.weights.push_back(static_cast<float>((std::min<double>(right, j + 1) - std::max<double>(left, j)) / scale));
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

inline void pixel(const Image& in, const uint8_t* row, int32_t x, float& b, float& g, float& r) {
  // Packed formats step to the pixel and share the three reads below. An indexed pixel returns
  // early with its palette colour.
  switch (in.format) {
    case PixelFormat::Bgr24: row += 3 * static_cast<size_t>(x); break;
    case PixelFormat::Bgra32: row += 4 * static_cast<size_t>(x); break;
    case PixelFormat::Indexed8: {
      const uint32_t c = in.palette[row[x]];
      b = static_cast<float>(c & 0xFF);
      g = static_cast<float>(c >> 8 & 0xFF);
      r = static_cast<float>(c >> 16 & 0xFF);
      return;
    }
  }
  b = row[0];
  g = row[1];
  r = row[2];
}

}  // namespace

bool resample_area(const Image& in, int32_t width, int32_t height, Image& out) {
  out = Image();
  if (in.empty() || width < 1 || height < 1 || width > in.width || height > in.height) return false;
  std::vector<Span> columns, rows;
  if (!make_spans(in.width, width, columns) || !make_spans(in.height, height, rows)) return false;
  // Each source row shrunk across first, then the rows of each new row averaged down.
  const size_t row_floats = static_cast<size_t>(width) * 3;
  std::unique_ptr<float[]> across(new (std::nothrow) float[row_floats * static_cast<size_t>(in.height)]);
  if (!across) return false;
  if (allocate_image(out, PixelFormat::Bgr24, width, height) != DecodeError::None) return false;
  for (int32_t y = 0; y < in.height; ++y) {
    const uint8_t* src = in.row(y);
    float* dst = across.get() + row_floats * static_cast<size_t>(y);
    for (int32_t x = 0; x < width; ++x) {
      const Span& s = columns[static_cast<size_t>(x)];
      float b = 0, g = 0, r = 0;
      for (size_t k = 0; k < s.weights.size(); ++k) {
        float pb, pg, pr;
        pixel(in, src, s.first + static_cast<int32_t>(k), pb, pg, pr);
        b += pb * s.weights[k];
        g += pg * s.weights[k];
        r += pr * s.weights[k];
      }
      dst[3 * x] = b;
      dst[3 * x + 1] = g;
      dst[3 * x + 2] = r;
    }
  }
  for (int32_t y = 0; y < height; ++y) {
    const Span& s = rows[static_cast<size_t>(y)];
    uint8_t* q = out.row(y);
    for (size_t i = 0; i < row_floats; ++i) {
      float v = 0;
      for (size_t k = 0; k < s.weights.size(); ++k)
        v += across[row_floats * (static_cast<size_t>(s.first) + k) + i] * s.weights[k];
      // Adding 0.5 rounds to nearest, and the clamp keeps float error from wrapping below 0 or
      // above 255.
      q[i] = static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
    }
  }
  return true;
}

}  // namespace kestrune
