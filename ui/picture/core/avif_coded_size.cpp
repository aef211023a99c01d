// Reads the coded frame size of every AV1 item in an AVIF file from its sequence header
// OBUs, found through the ISOBMFF boxes that locate the item, all bounds-checked.
#include "ui/picture/core/avif_coded_size.h"

#include <algorithm>
#include <map>
#include <vector>

#include "ui/picture/core/byte_reader.h"

namespace kestrune {
namespace {

constexpr uint32_t fourcc(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint32_t(uint8_t(s[3]));
}

// dav1d keeps at most eight reference frames besides the one it decodes; more frames in
// one item never cost more than that.
constexpr int64_t kMaxFramesHeld = 8;

struct Box {
  uint32_t type = 0;
  size_t begin = 0;  // first byte of the payload
  size_t end = 0;    // one past the last
};

// Reads the box at r's position and moves past it; false at the end or on a damaged box.
bool next_box(ByteReader& r, size_t limit, Box& box) {
  const size_t start = r.position();
  if (start >= limit || limit - start < 8) return false;
  uint64_t size = r.u32be();
  box.type = r.u32be();
  if (size == 1) {
    const uint64_t high = r.u32be();
    size = high << 32 | r.u32be();
  } else if (size == 0) {
    size = limit - start;
  }
  const size_t header = r.position() - start;
  if (!r.ok() || size < header || size > limit - start) return false;
  box.begin = r.position();
  box.end = start + static_cast<size_t>(size);
  r.seek(box.end);
  return r.ok();
}

// Finds the first child box of `type` in [begin, end).
bool find_box(const uint8_t* data, size_t begin, size_t end, uint32_t type, Box& found) {
  ByteReader r(data, end);
  r.seek(begin);
  Box box;
  while (next_box(r, end, box))
    if (box.type == type) {
      found = box;
      return true;
    }
  return false;
}

uint64_t read_sized(ByteReader& r, unsigned bytes) {  // 0, 4 or 8 bytes, big-endian
  switch (bytes) {
    case 0: return 0;
    case 4: return r.u32be();
    case 8: {
      const uint64_t high = r.u32be();
      return high << 32 | r.u32be();
    }
    default: r.skip(uint64_t(1) << 40); return 0;  // not a size ISOBMFF allows: fail
  }
}

struct Extent {
  uint64_t offset = 0;
  uint64_t length = 0;  // 0: to the end of the file (or of idat)
};
struct Location {
  unsigned construction = 0;  // 0: file offsets, 1: offsets into idat
  std::vector<Extent> extents;
};

bool read_iloc(const uint8_t* data, const Box& iloc, std::map<uint32_t, Location>& out) {
  ByteReader r(data, iloc.end);
  r.seek(iloc.begin);
  const unsigned version = r.u8();
  r.skip(3);
  const unsigned sizes = r.u16be();
  const unsigned offset_size = sizes >> 12, length_size = (sizes >> 8) & 15, base_size = (sizes >> 4) & 15;
  const unsigned index_size = (version == 1 || version == 2) ? (sizes & 15) : 0;
  if (version > 2) return false;
  const uint32_t count = version < 2 ? r.u16be() : r.u32be();
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    const uint32_t id = version < 2 ? r.u16be() : r.u32be();
    Location location;
    if (version == 1 || version == 2) location.construction = r.u16be() & 15;
    r.skip(2);  // data_reference_index
    const uint64_t base = read_sized(r, base_size);
    const unsigned extents = r.u16be();
    for (unsigned e = 0; e < extents && r.ok(); ++e) {
      read_sized(r, index_size);
      Extent extent;
      extent.offset = base + read_sized(r, offset_size);
      extent.length = read_sized(r, length_size);
      location.extents.push_back(extent);
    }
    out[id] = std::move(location);
  }
  return r.ok();
}

bool read_av01_items(const uint8_t* data, const Box& iinf, std::vector<uint32_t>& out) {
  ByteReader r(data, iinf.end);
  r.seek(iinf.begin);
  const unsigned version = r.u8();
  r.skip(3);
  r.skip(version == 0 ? 2 : 4);  // entry count: the boxes that follow are what counts
  if (!r.ok()) return false;
  Box infe;
  while (next_box(r, iinf.end, infe)) {
    if (infe.type != fourcc("infe")) continue;
    ByteReader e(data, infe.end);
    e.seek(infe.begin);
    const unsigned infe_version = e.u8();
    e.skip(3);
    if (infe_version < 2) continue;  // no item type before version 2
    const uint32_t id = infe_version == 2 ? e.u16be() : e.u32be();
    e.skip(2);  // item_protection_index
    const uint32_t type = e.u32be();
    if (!e.ok()) return false;
    if (type == fourcc("av01")) out.push_back(id);
  }
  return true;
}

// The configOBUs of the av1C property associated with each item (iprp: ipco and ipma).
bool read_config_obus(const uint8_t* data, const Box& iprp, std::map<uint32_t, Box>& out) {
  Box ipco, ipma;
  if (!find_box(data, iprp.begin, iprp.end, fourcc("ipco"), ipco) ||
      !find_box(data, iprp.begin, iprp.end, fourcc("ipma"), ipma))
    return true;
  std::vector<Box> properties;
  ByteReader p(data, ipco.end);
  p.seek(ipco.begin);
  Box property;
  while (next_box(p, ipco.end, property)) properties.push_back(property);

  ByteReader r(data, ipma.end);
  r.seek(ipma.begin);
  const unsigned version = r.u8();
  r.skip(2);
  const unsigned flags = r.u8();
  const uint32_t count = r.u32be();
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    const uint32_t id = version < 1 ? r.u16be() : r.u32be();
    const unsigned associations = r.u8();
    for (unsigned a = 0; a < associations && r.ok(); ++a) {
      const unsigned index = (flags & 1) ? (r.u16be() & 0x7FFF) : (r.u8() & 0x7F);
      if (index == 0 || index > properties.size()) continue;
      const Box& prop = properties[index - 1];
      // av1C: four bytes of fixed fields, then the configOBUs.
      if (prop.type == fourcc("av1C") && prop.end - prop.begin >= 4) out[id] = {prop.type, prop.begin + 4, prop.end};
    }
  }
  return r.ok();
}

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  uint32_t f(unsigned n) {  // n <= 32
    uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i) {
      if (bit_ >= size_ * 8) {
        ok_ = false;
        return 0;
      }
      v = v << 1 | ((data_[bit_ / 8] >> (7 - bit_ % 8)) & 1);
      ++bit_;
    }
    return v;
  }
  void uvlc() {
    unsigned zeros = 0;
    while (ok_ && f(1) == 0)
      if (++zeros >= 32) return;  // a value the syntax cannot hold: dav1d refuses it too
    if (zeros < 32) f(zeros);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t bit_ = 0;
  bool ok_ = true;
};

struct SequenceHeader {
  int64_t width = 0, height = 0;
  int bit_depth = 8;
  int chroma_quarters = 0;  // both chroma planes together, in quarters of the luma plane
};

bool parse_sequence_header(const uint8_t* data, size_t size, SequenceHeader& out) {
  BitReader b(data, size);
  const uint32_t profile = b.f(3);
  b.f(1);  // still_picture
  const bool reduced = b.f(1);
  if (reduced) {
    b.f(5);
  } else {
    const bool timing_info = b.f(1);
    bool decoder_model_info = false;
    unsigned buffer_delay_length = 0;
    if (timing_info) {
      b.f(32);
      b.f(32);
      if (b.f(1)) b.uvlc();
      decoder_model_info = b.f(1);
      if (decoder_model_info) {
        buffer_delay_length = b.f(5) + 1;
        b.f(32);
        b.f(5);
        b.f(5);
      }
    }
    const bool initial_display_delay = b.f(1);
    const unsigned operating_points = b.f(5) + 1;
    for (unsigned i = 0; i < operating_points && b.ok(); ++i) {
      b.f(12);
      if (b.f(5) > 7) b.f(1);
      if (decoder_model_info && b.f(1)) {
        b.f(buffer_delay_length);
        b.f(buffer_delay_length);
        b.f(1);
      }
      if (initial_display_delay && b.f(1)) b.f(4);
    }
  }
  const unsigned width_bits = b.f(4) + 1, height_bits = b.f(4) + 1;
  out.width = int64_t{b.f(width_bits)} + 1;
  out.height = int64_t{b.f(height_bits)} + 1;
  if (!reduced && b.f(1)) {  // frame_id_numbers_present_flag
    b.f(4);
    b.f(3);
  }
  b.f(3);  // use_128x128_superblock, enable_filter_intra, enable_intra_edge_filter
  if (!reduced) {
    b.f(4);  // interintra, masked compound, warped motion, dual filter
    const bool order_hint = b.f(1);
    if (order_hint) b.f(2);
    unsigned force_screen_content_tools = 2;
    if (!b.f(1)) force_screen_content_tools = b.f(1);
    if (force_screen_content_tools > 0 && !b.f(1)) b.f(1);
    if (order_hint) b.f(3);
  }
  b.f(3);  // superres, cdef, restoration
  // color_config
  const bool high_bitdepth = b.f(1);
  out.bit_depth = 8;
  if (profile == 2 && high_bitdepth)
    out.bit_depth = b.f(1) ? 12 : 10;
  else if (high_bitdepth)
    out.bit_depth = 10;
  const bool mono = profile == 1 ? false : b.f(1);
  unsigned primaries = 2, transfer = 2, matrix = 2;
  if (b.f(1)) {
    primaries = b.f(8);
    transfer = b.f(8);
    matrix = b.f(8);
  }
  if (mono) {
    out.chroma_quarters = 0;
  } else if (primaries == 1 && transfer == 13 && matrix == 0) {
    out.chroma_quarters = 8;  // sRGB: 4:4:4
  } else {
    b.f(1);  // color_range
    if (profile == 0) {
      out.chroma_quarters = 2;
    } else if (profile == 1) {
      out.chroma_quarters = 8;
    } else if (out.bit_depth == 12) {
      const bool x = b.f(1);
      const bool y = x ? b.f(1) : false;
      out.chroma_quarters = x ? (y ? 2 : 4) : 8;
    } else {
      out.chroma_quarters = 4;
    }
  }
  return b.ok() && profile <= 2;
}

// What dav1d and libheif hold for one item: up to eight frames in dav1d (with its
// padding and per-block data) and libheif's copy of the planes.
struct ItemCost {
  int64_t width = 0, height = 0;
  int64_t decode_bytes = 0;
  int64_t planes_bytes = 0;
};

DecodeError scan_obus(const uint8_t* data, size_t size, ItemCost& cost) {
  ByteReader r(data, size);
  int64_t frames = 0;
  SequenceHeader largest;
  bool any = false;
  while (r.remaining() > 0) {
    const unsigned header = r.u8();
    if (header & 0x80) break;  // forbidden bit: dav1d stops here
    const unsigned type = (header >> 3) & 15;
    if (header & 4) r.u8();  // extension
    uint64_t obu_size = r.remaining();
    if (header & 2) {
      obu_size = 0;
      for (unsigned i = 0; i < 8; ++i) {
        const unsigned byte = r.u8();
        obu_size |= uint64_t(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80)) break;
      }
    }
    if (!r.ok()) break;
    const size_t payload_size = static_cast<size_t>(std::min<uint64_t>(obu_size, r.remaining()));
    const uint8_t* payload = r.bytes(payload_size);
    if (type == 1) {
      SequenceHeader sh;
      if (!parse_sequence_header(payload, payload_size, sh)) return DecodeError::Corrupt;
      if (!any || sh.width * sh.height > largest.width * largest.height ||
          (sh.width * sh.height == largest.width * largest.height &&
           (sh.bit_depth > largest.bit_depth || sh.chroma_quarters > largest.chroma_quarters)))
        largest = sh;
      any = true;
    } else if (type == 3 || type == 6) {
      ++frames;
    }
  }
  if (!any) return DecodeError::None;
  const int64_t pixels = largest.width * largest.height;  // both below 2^32: no overflow
  const int64_t sample_bytes = largest.bit_depth > 8 ? 2 : 1;
  const int64_t planes = pixels * sample_bytes * (4 + largest.chroma_quarters) / 4;
  const int64_t frame = planes + planes / 8 + pixels / 4;
  cost.width = largest.width;
  cost.height = largest.height;
  cost.planes_bytes = planes;
  cost.decode_bytes = std::clamp<int64_t>(frames, 1, kMaxFramesHeld) * frame + planes;
  return DecodeError::None;
}

}  // namespace

DecodeError read_av1_coded_size(const uint8_t* data, size_t size, Av1CodedSize& out) {
  out = Av1CodedSize();
  ByteReader top(data, size);
  Box meta, box;
  bool have_meta = false;
  while (next_box(top, size, box))
    if (box.type == fourcc("meta")) {
      meta = box;
      have_meta = true;
      break;
    }
  if (!have_meta || meta.end - meta.begin < 4) return DecodeError::Corrupt;
  const size_t children = meta.begin + 4;  // meta is a full box

  Box iinf, iloc, idat, iprp;
  if (!find_box(data, children, meta.end, fourcc("iinf"), iinf) ||
      !find_box(data, children, meta.end, fourcc("iloc"), iloc))
    return DecodeError::Corrupt;
  const bool have_idat = find_box(data, children, meta.end, fourcc("idat"), idat);
  std::vector<uint32_t> av01;
  std::map<uint32_t, Location> locations;
  std::map<uint32_t, Box> config;
  if (!read_av01_items(data, iinf, av01) || !read_iloc(data, iloc, locations)) return DecodeError::Corrupt;
  if (find_box(data, children, meta.end, fourcc("iprp"), iprp) && !read_config_obus(data, iprp, config))
    return DecodeError::Corrupt;

  // Items may share bytes, but a file that names the same bytes over and over is not a
  // picture: the scan reads at most twice the file (and 1 MB) in all.
  const uint64_t scan_limit = uint64_t(size) * 2 + (1u << 20);
  uint64_t scanned = 0;
  std::vector<uint8_t> coded;
  for (uint32_t id : av01) {
    coded.clear();
    if (auto c = config.find(id); c != config.end())
      coded.insert(coded.end(), data + c->second.begin, data + c->second.end);
    if (auto l = locations.find(id); l != locations.end()) {
      const Location& location = l->second;
      if (location.construction > 1 || (location.construction == 1 && !have_idat)) return DecodeError::Unsupported;
      const uint64_t origin = location.construction == 1 ? idat.begin : 0;
      const uint64_t limit = location.construction == 1 ? idat.end - idat.begin : size;
      for (const Extent& e : location.extents) {
        // A cut file's extent runs past the end: what is there is what dav1d would see.
        if (e.offset >= limit) continue;
        const uint64_t length = e.length == 0 ? limit - e.offset : std::min(e.length, limit - e.offset);
        scanned += length;
        if (scanned > scan_limit) return DecodeError::Corrupt;
        const uint8_t* begin = data + origin + e.offset;
        coded.insert(coded.end(), begin, begin + length);
      }
    }
    ItemCost cost;
    if (DecodeError e = scan_obus(coded.data(), coded.size(), cost); e != DecodeError::None) return e;
    if (cost.width == 0) continue;
    ++out.items;
    out.max_width = std::max(out.max_width, cost.width);
    out.max_height = std::max(out.max_height, cost.height);
    out.decode_bytes += cost.decode_bytes;
    out.planes_bytes += cost.planes_bytes;
  }
  return DecodeError::None;
}

}  // namespace kestrune
