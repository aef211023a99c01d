#include "ui/picture/core/area_resample.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "ui/picture/core/decode_cancel.h"
#include "ui/picture/core/image_limits.h"
#include "ui/picture/core/png_composite.h"

namespace kestrune {

namespace {

// The source pixels one new pixel covers, with the share of each (summing to 1).
struct Span {
  int32_t first = 0;
  std::vector<float> weights;
};

// The spans are as many as the box is wide or high, so they are the program's own memory
// (memory_policy.h): running out of it is fatal, never a failed shrink.
void make_spans(int32_t from, int32_t to, std::vector<Span>& spans) {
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
}

// One source row shrunk across into `across` (blue, green, red per new pixel), the pixel
// format fixed at compile time so the inner loop has no branch.
template <PixelFormat Format>
void shrink_row(const Image& in, const uint8_t* src, const std::vector<Span>& columns, float* across) {
  for (size_t x = 0; x < columns.size(); ++x) {
    const Span& s = columns[x];
    float b = 0, g = 0, r = 0;
    for (size_t j = 0; j < s.weights.size(); ++j) {
      const size_t at = static_cast<size_t>(s.first) + j;
      const float w = s.weights[j];
      if constexpr (Format == PixelFormat::Indexed8) {
        const uint32_t c = in.palette[src[at]];
        b += static_cast<float>(c & 0xFF) * w;
        g += static_cast<float>(c >> 8 & 0xFF) * w;
        r += static_cast<float>(c >> 16 & 0xFF) * w;
      } else {
        const uint8_t* p = src + at * (Format == PixelFormat::Bgra32 ? 4 : 3);
        b += p[0] * w;
        g += p[1] * w;
        r += p[2] * w;
      }
    }
    across[3 * x] = b;
    across[3 * x + 1] = g;
    across[3 * x + 2] = r;
  }
}

void shrink_row(const Image& in, const uint8_t* row, const std::vector<Span>& columns, float* across) {
  switch (in.format) {
    case PixelFormat::Bgr24: shrink_row<PixelFormat::Bgr24>(in, row, columns, across); break;
    case PixelFormat::Bgra32: shrink_row<PixelFormat::Bgra32>(in, row, columns, across); break;
    case PixelFormat::Indexed8: shrink_row<PixelFormat::Indexed8>(in, row, columns, across); break;
  }
}

// `row_of(y)` gives source row y as the shrinking reads it (null: give up).
template <typename RowOf>
bool resample_rows(const Image& in, int32_t width, int32_t height, RowOf row_of, Image& out) {
  std::vector<Span> columns, rows;
  make_spans(in.width, width, columns);
  make_spans(in.height, height, rows);
  // Row by row with two small buffers, so that shrinking a large picture (or every frame of
  // a playing GIF) asks for no large memory: a source row shrunk across, and the new row
  // it adds into.
  const size_t row_floats = static_cast<size_t>(width) * 3;
  std::unique_ptr<float[]> buffers(new (std::nothrow) float[2 * row_floats]);
  if (!buffers) return false;
  float* across = buffers.get();
  float* sum = buffers.get() + row_floats;
  if (allocate_image(out, PixelFormat::Bgr24, width, height) != DecodeError::None) return false;
  int32_t across_row = -1;  // the source row `across` holds: a row split between two new rows is shrunk once
  for (int32_t y = 0; y < height; ++y) {
    const Span& down = rows[static_cast<size_t>(y)];
    std::fill(sum, sum + row_floats, 0.0f);
    for (size_t k = 0; k < down.weights.size(); ++k) {
      const int32_t source_row = down.first + static_cast<int32_t>(k);
      if (source_row != across_row) {
        const uint8_t* row = row_of(source_row);
        if (!row) {
          out = Image();
          return false;
        }
        shrink_row(in, row, columns, across);
      }
      across_row = source_row;
      const float w = down.weights[k];
      for (size_t i = 0; i < row_floats; ++i) sum[i] += across[i] * w;
    }
    uint8_t* q = out.row(y);
    for (size_t i = 0; i < row_floats; ++i) q[i] = static_cast<uint8_t>(std::clamp(sum[i] + 0.5f, 0.0f, 255.0f));
  }
  return true;
}

}  // namespace

bool resample_area(const Image& in, int32_t width, int32_t height, Image& out) {
  out = Image();
  if (in.empty() || width < 1 || height < 1 || width > in.width || height > in.height) return false;
  return resample_rows(in, width, height, [&in](int32_t y) { return in.row(y); }, out);
}

bool resample_area_on_background(const Image& in, uint32_t background, int32_t width, int32_t height, Image& out) {
  out = Image();
  if (in.empty() || in.format != PixelFormat::Bgra32 || width < 1 || height < 1 || width > in.width ||
      height > in.height)
    return false;
  std::unique_ptr<uint8_t[]> composed(new (std::nothrow) uint8_t[static_cast<size_t>(in.width) * 4]);
  if (!composed) return false;
  return resample_rows(
      in, width, height,
      [&](int32_t y) -> const uint8_t* {
        if (decode_called_off()) return nullptr;
        composite_row_opaque(in.row(y), in.width, background, composed.get());
        return composed.get();
      },
      out);
}

}  // namespace kestrune
