#include "ui/picture/core/avif_coded_size.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ui/picture/core/av1_obus.h"
#include "ui/picture/core/avif_items.h"
#include "ui/picture/core/byte_reader.h"

namespace kestrune {
namespace {

// dav1d keeps at most eight reference frames beside the one it decodes; libheif's newer
// releases refuse an item of more coded pictures than that.
constexpr int64_t kMaxPicturesPerItem = 8;
// libheif decodes a grid's tiles on up to four threads at once.
constexpr int64_t kTileThreads = 4;
// An overlay of grids is as deep as real files go.
constexpr int kMaxDerivationDepth = 2;

// Measured with the import's ledger (8-bit 4:2:0 and 4:4:4, 10-bit 4:2:2, 12-bit 4:2:0 and
// 4:4:4; photographs and gradients of 0.4 to 9 megapixels): an AV1 picture's decode peaks
// while libheif copies dav1d's picture, dav1d's frame buffers still held, at under four
// times its planes and 3.75 bytes a pixel more (taken as 4), the picture padded to dav1d's
// 128-pixel superblocks, and about 2 MiB whatever its size (dav1d's context and threads).
constexpr int64_t kDecodePlanes = 4;
constexpr int64_t kDecodeBytesPerPixel = 4;
constexpr int64_t kSuperblock = 128;
constexpr int64_t kDecoderBytes = int64_t{2} << 20;
// Then libheif converts to 8-bit RGB(A), its planes held, and we copy that: three bytes a
// pixel each, four with alpha, and an 8-bit copy of deeper planes on the way.
constexpr int64_t kFixedBytes = int64_t{1} << 20;

// One item's picture as its decode leaves it, and the most its decode held at once.
struct Decoded {
  int64_t width = 0, height = 0;
  int64_t sample_bytes = 1;
  int64_t planes = 0;  // its planes, held once decoded
  int64_t peak = 0;    // during its decode, its planes included
};

// libheif's newer releases: one of each transformation per item.
bool transformations_at_most_one(const AvifItem& item) {
  int rotations = 0, mirrors = 0, crops = 0;
  for (const AvifProperty& p : item.properties) {
    rotations += p.type == fourcc("irot");
    mirrors += p.type == fourcc("imir");
    crops += p.type == fourcc("clap");
  }
  return rotations <= 1 && mirrors <= 1 && crops <= 1;
}

// No two extents, of one item or of two, name the same bytes: a file that does is not a
// picture, and libheif would copy the bytes once for each.
bool no_bytes_named_twice(const AvifItems& items) {
  std::vector<FileSpan> spans;
  for (const auto& [id, item] : items.items)
    for (const FileSpan& s : item.extents)
      if (s.end > s.begin) spans.push_back(s);
  std::sort(spans.begin(), spans.end(), [](const FileSpan& a, const FileSpan& b) { return a.begin < b.begin; });
  for (size_t i = 1; i < spans.size(); ++i)
    if (spans[i].begin < spans[i - 1].end) return false;
  return true;
}

bool ispe_of(const uint8_t* data, const AvifItem& item, int64_t& width, int64_t& height) {
  const AvifProperty* ispe = AvifItems::property(item, fourcc("ispe"));
  if (!ispe) return false;
  ByteReader r(data, ispe->payload.end);
  r.seek(ispe->payload.begin);
  r.skip(4);  // version, flags
  width = r.u32be();
  height = r.u32be();
  return r.ok();
}

// The bit depth an AV1 item declares (av1C), or 0 without one.
int declared_bit_depth(const uint8_t* data, const AvifItem& item) {
  const AvifProperty* av1c = AvifItems::property(item, fourcc("av1C"));
  if (!av1c || av1c->payload.end - av1c->payload.begin < 4) return 0;
  const uint8_t fields = data[av1c->payload.begin + 2];
  return (fields & 0x40) ? ((fields & 0x20) ? 12 : 10) : 8;
}

// An auxiliary picture libheif decodes as the alpha of the one it belongs to.
bool is_alpha(const uint8_t* data, const AvifItem& item) {
  const AvifProperty* auxc = AvifItems::property(item, fourcc("auxC"));
  if (!auxc || auxc->payload.end - auxc->payload.begin < 4) return false;
  const std::string urn(reinterpret_cast<const char*>(data + auxc->payload.begin + 4),
                        strnlen(reinterpret_cast<const char*>(data + auxc->payload.begin + 4),
                                auxc->payload.end - auxc->payload.begin - 4));
  return urn == "urn:mpeg:mpegB:cicp:systems:auxiliary:alpha" || urn == "urn:mpeg:hevc:2015:auxid:1" ||
         urn == "urn:mpeg:avc:2015:auxid:1";
}

class Judge {
 public:
  Judge(const uint8_t* data, const AvifItems& items, AvifDecodeCost& cost) : data_(data), items_(items), cost_(cost) {}

  DecodeError decode(uint32_t id, int depth, Decoded& out) {
    out = Decoded();
    const AvifItem* item = items_.find(id);
    if (!item || depth > kMaxDerivationDepth) return DecodeError::Corrupt;
    if (!transformations_at_most_one(*item)) return DecodeError::Corrupt;
    DecodeError e = DecodeError::None;
    if (item->type == fourcc("av01")) e = av1(*item, out);
    else if (item->type == fourcc("grid")) e = grid(*item, depth, out);
    else if (item->type == fourcc("iovl")) e = overlay(*item, depth, out);
    else return DecodeError::None;  // libheif decodes nothing of it
    if (e != DecodeError::None) return e;
    // A turn or a crop is a copy of the planes beside them.
    if (AvifItems::property(*item, fourcc("irot")) || AvifItems::property(*item, fourcc("clap")))
      out.peak = std::max(out.peak, 2 * out.planes);
    return DecodeError::None;
  }

 private:
  // What the item's data says once its extents are put together (the header of a grid or
  // an overlay, or the OBUs dav1d is handed after the av1C's configOBUs, as libheif does).
  std::vector<uint8_t> item_data(const AvifItem& item, const AvifProperty* prefix = nullptr) const {
    std::vector<uint8_t> bytes;
    if (prefix && prefix->payload.end - prefix->payload.begin > 4)
      bytes.insert(bytes.end(), data_ + prefix->payload.begin + 4, data_ + prefix->payload.end);
    for (const FileSpan& s : item.extents) bytes.insert(bytes.end(), data_ + s.begin, data_ + s.end);
    return bytes;
  }

  DecodeError av1(const AvifItem& item, Decoded& out) {
    if (auto known = av1_items_.find(item.id); known != av1_items_.end()) {
      out = known->second;
      if (out.planes) ++cost_.pictures;
      return DecodeError::None;
    }
    const std::vector<uint8_t> coded = item_data(item, AvifItems::property(item, fourcc("av1C")));
    Av1Coding coding;
    if (DecodeError e = read_av1_coding(coded.data(), coded.size(), coding); e != DecodeError::None) return e;
    if (coding.width > 0) {
      if (coding.pictures > kMaxPicturesPerItem) return DecodeError::Corrupt;
      const int declared = declared_bit_depth(data_, item);
      if (declared && declared != coding.bit_depth) return DecodeError::Corrupt;
      const int64_t pixels = coding.width * coding.height;  // both below 2^32: no overflow
      out.width = coding.width;
      out.height = coding.height;
      out.sample_bytes = coding.bit_depth > 8 ? 2 : 1;
      out.planes = pixels * out.sample_bytes * (4 + coding.chroma_quarters) / 4;
      const int64_t padded = (coding.width + kSuperblock - 1) / kSuperblock * kSuperblock *
                             ((coding.height + kSuperblock - 1) / kSuperblock * kSuperblock);
      const int64_t padded_planes = padded * out.sample_bytes * (4 + coding.chroma_quarters) / 4;
      // dav1d keeps a reference frame for each further picture of the item.
      const int64_t frame = padded_planes + padded_planes / 8 + padded / 4;
      out.peak = kDecodePlanes * padded_planes + kDecodeBytesPerPixel * padded + kDecoderBytes +
                 (std::clamp<int64_t>(coding.pictures, 1, kMaxPicturesPerItem) - 1) * frame + int64_t(coded.size());
      ++cost_.pictures;
      cost_.max_width = std::max(cost_.max_width, coding.width);
      cost_.max_height = std::max(cost_.max_height, coding.height);
    }
    av1_items_[item.id] = out;
    return DecodeError::None;
  }

  // The size a grid or overlay composes: no more than its ispe says.
  DecodeError read_size(const AvifItem& item, ByteReader& r, bool large, Decoded& out) const {
    out.width = large ? r.u32be() : r.u16be();
    out.height = large ? r.u32be() : r.u16be();
    int64_t declared_width = 0, declared_height = 0;
    if (!r.ok() || !ispe_of(data_, item, declared_width, declared_height)) return DecodeError::Corrupt;
    if (out.width == 0 || out.height == 0 || out.width > declared_width || out.height > declared_height)
      return DecodeError::Corrupt;
    return DecodeError::None;
  }

  DecodeError references(const AvifItem& item, int64_t expected) const {
    if (int64_t(item.derived_from.size()) > kMaxAvifReferences) return DecodeError::TooLarge;
    return int64_t(item.derived_from.size()) == expected ? DecodeError::None : DecodeError::Corrupt;
  }

  DecodeError grid(const AvifItem& item, int depth, Decoded& out) {
    const std::vector<uint8_t> bytes = item_data(item);
    ByteReader r(bytes.data(), bytes.size());
    r.u8();  // version
    const bool large = r.u8() & 1;
    const int64_t rows = int64_t{r.u8()} + 1, columns = int64_t{r.u8()} + 1;
    if (!r.ok()) return DecodeError::Corrupt;
    if (DecodeError e = read_size(item, r, large, out); e != DecodeError::None) return e;
    if (DecodeError e = references(item, rows * columns); e != DecodeError::None) return e;
    // Every reference is a tile decoded on its own, the same tile as often as it is named.
    Decoded tile, first;
    int64_t tile_work = 0;
    for (size_t i = 0; i < item.derived_from.size(); ++i) {
      const AvifItem* t = items_.find(item.derived_from[i]);
      if (!t || t->type != fourcc("av01")) return DecodeError::Corrupt;
      if (DecodeError e = decode(t->id, depth + 1, tile); e != DecodeError::None) return e;
      if (i == 0) first = tile;
      if (tile.width != first.width || tile.height != first.height) return DecodeError::Corrupt;
      // The tile, converted to RGB to be pasted.
      tile_work = std::max(tile_work, tile.peak + 3 * tile.width * tile.height * tile.sample_bytes);
    }
    // The tiles cover the picture, the last row and column reaching past its edge at most.
    if (first.width && ((columns - 1) * first.width >= out.width || columns * first.width < out.width ||
                        (rows - 1) * first.height >= out.height || rows * first.height < out.height))
      return DecodeError::Corrupt;
    int bits = declared_bit_depth(data_, *items_.find(item.derived_from.front()));
    if (const AvifProperty* pixi = AvifItems::property(item, fourcc("pixi"));
        pixi && pixi->payload.end - pixi->payload.begin >= 6)
      bits = data_[pixi->payload.begin + 5];
    out.sample_bytes = bits > 8 ? 2 : 1;
    out.planes = 3 * out.width * out.height * out.sample_bytes;  // RGB, each tile pasted in
    out.peak = out.planes + std::min(rows * columns, kTileThreads) * tile_work;
    return DecodeError::None;
  }

  DecodeError overlay(const AvifItem& item, int depth, Decoded& out) {
    const std::vector<uint8_t> bytes = item_data(item);
    ByteReader r(bytes.data(), bytes.size());
    r.u8();  // version
    const bool large = r.u8() & 1;
    r.skip(8);  // the canvas's fill colour
    if (!r.ok()) return DecodeError::Corrupt;
    if (DecodeError e = read_size(item, r, large, out); e != DecodeError::None) return e;
    const int64_t offsets = int64_t(r.remaining() / (large ? 8 : 4));
    if (DecodeError e = references(item, offsets); e != DecodeError::None) return e;
    // The canvas is 8-bit RGB; each layer is decoded in turn, converted to RGB and drawn.
    out.sample_bytes = 1;
    out.planes = 3 * out.width * out.height;
    int64_t layer_work = 0;
    for (uint32_t id : item.derived_from) {
      Decoded layer;
      if (DecodeError e = decode(id, depth + 1, layer); e != DecodeError::None) return e;
      layer_work = std::max(layer_work, layer.peak + 3 * layer.width * layer.height * layer.sample_bytes);
    }
    out.peak = out.planes + layer_work;
    return DecodeError::None;
  }

  const uint8_t* data_;
  const AvifItems& items_;
  AvifDecodeCost& cost_;
  std::map<uint32_t, Decoded> av1_items_;  // each AV1 item read once, however often named
};

}  // namespace

DecodeError judge_avif_decode(const uint8_t* data, size_t size, AvifDecodeCost& out) {
  out = AvifDecodeCost();
  AvifItems items;
  if (DecodeError e = read_avif_items(data, size, items); e != DecodeError::None) return e;
  if (!no_bytes_named_twice(items)) return DecodeError::Corrupt;
  Judge judge(data, items, out);
  Decoded colour;
  if (DecodeError e = judge.decode(items.primary, 0, colour); e != DecodeError::None) return e;
  out.width = colour.width;
  out.height = colour.height;
  // libheif decodes an alpha picture while it holds the colour planes.
  int64_t decoding = colour.peak, alpha_planes = 0;
  bool alpha = false;
  for (const auto& [id, item] : items.items) {
    const auto& of = item.auxiliary_of;
    if (std::find(of.begin(), of.end(), items.primary) == of.end() || !is_alpha(data, item)) continue;
    Decoded picture;
    if (DecodeError e = judge.decode(id, 0, picture); e != DecodeError::None) return e;
    decoding = std::max(decoding, colour.planes + alpha_planes + picture.peak);
    alpha_planes += picture.planes;
    alpha = true;
  }
  if (out.pictures == 0) return DecodeError::None;
  const int64_t pixels = std::max(colour.width * colour.height, out.max_width * out.max_height);
  const int64_t converting = colour.planes + alpha_planes + (colour.sample_bytes > 1 ? colour.planes / 2 : 0) +
                             2 * (alpha ? 4 : 3) * pixels;
  // The file's bytes are the import's throughout.
  out.peak_bytes = int64_t(size) + kFixedBytes + std::max(decoding, converting);
  return DecodeError::None;
}

}  // namespace kestrune
