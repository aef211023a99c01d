/*
 * Finds the first top-level meta box and reads its iinf, iloc, idat, iprp, iref and pitm children
 * into one map of items keyed by id. Every box goes through next_box, and every child reader
 * creates or reuses map entries through item_with, so an item named only in iloc, ipma or iref
 * still gets an entry carrying its id. idat is located before iloc is read, because iloc resolves
 * construction-method-1 offsets against idat's payload. Property indices from ipma resolve against
 * the list of ipco children, which is collected first.
 */
#include "ui/picture/core/avif_items.h"

#include <algorithm>

#include "ui/picture/core/byte_reader.h"

namespace kestrune {
namespace {

struct Box {
  uint32_t type = 0;
  size_t begin = 0;  // first byte of the payload
  size_t end = 0;    // one past the last
};

// Reads the box at r's position and moves past it; false at the end or on a damaged box.
bool next_box(ByteReader& r, size_t limit, Box& box) {
  const size_t start = r.position();
  // The 32-bit size and the type need 8 bytes; fewer left before limit ends the walk.
  if (start >= limit || limit - start < 8) return false;
  uint64_t size = r.u32be();
  box.type = r.u32be();
  // Size 1 means a 64-bit size follows; size 0 means the box runs to limit, e.g. a box at 100 with
  // limit 500 gets size 400.
  if (size == 1) {
    const uint64_t high = r.u32be();
    size = high << 32 | r.u32be();
  } else if (size == 0) {
    size = limit - start;
  }
  const size_t header = r.position() - start;
  // Rejects a size smaller than its own header (e.g. 4) and a box that ends past its parent.
  if (!r.ok() || size < header || size > limit - start) return false;
  box.begin = r.position();
  box.end = start + static_cast<size_t>(size);
  // The next call starts at the following sibling, whatever the payload held.
  r.seek(box.end);
  return r.ok();
}

// Finds the first child box of `type` in [begin, end).
bool find_box(const uint8_t* data, size_t begin, size_t end, uint32_t type, Box& found) {
  // Bounded at end, so no child can be read past its parent.
  ByteReader r(data, end);
  r.seek(begin);
  Box box;
  // The walk stops at the first damaged child, so a wanted box after it is not found.
  while (next_box(r, end, box))
    if (box.type == type) {
      found = box;
      return true;
    }
  return false;
}

// A full box's reader past its version and flags.
ByteReader full_box(const uint8_t* data, const Box& box, unsigned& version, unsigned& flags) {
  // Bounded at the box's end; a box shorter than 4 bytes leaves r failed, with version and flags
  // 0.
  ByteReader r(data, box.end);
  r.seek(box.begin);
  version = r.u8();
  flags = unsigned(r.u8()) << 16;
  flags |= r.u16be();
  return r;
}

uint64_t read_sized(ByteReader& r, unsigned bytes) {  // 0, 4 or 8 bytes, big-endian
  switch (bytes) {
    case 0: return 0;
    case 4: return r.u32be();
    case 8: {
      const uint64_t high = r.u32be();
      return high << 32 | r.u32be();
    }
    // The 4-bit size fields can hold up to 15; skipping 2^40 bytes fails the reader, which
    // read_iloc then reports as Corrupt.
    default: r.skip(uint64_t(1) << 40); return 0;  // not a size ISOBMFF allows: fail
  }
}

using Items = std::map<uint32_t, AvifItem>;

AvifItem& item_with(Items& items, uint32_t id) {
  // operator[] makes the entry on first mention; the id is set so the entry always knows its own
  // key.
  AvifItem& item = items[id];
  item.id = id;
  return item;
}

bool read_iinf(const uint8_t* data, const Box& iinf, Items& items) {
  unsigned version = 0, flags = 0;
  ByteReader r = full_box(data, iinf, version, flags);
  r.skip(version == 0 ? 2 : 4);  // entry count: the boxes that follow are what counts
  if (!r.ok()) return false;
  Box infe;
  while (next_box(r, iinf.end, infe)) {
    if (infe.type != fourcc("infe")) continue;
    unsigned infe_version = 0;
    ByteReader e = full_box(data, infe, infe_version, flags);
    // Entries of version 0 or 1 create no item.
    if (infe_version < 2) continue;  // no item type before version 2
    const uint32_t id = infe_version == 2 ? e.u16be() : e.u32be();
    e.skip(2);  // item_protection_index
    const uint32_t type = e.u32be();
    // Checked before item_with, so a truncated entry creates no item.
    if (!e.ok()) return false;
    item_with(items, id).type = type;
  }
  return true;
}

// Where each item's bytes are, resolved to file offsets. An extent that starts past the
// end of its space is dropped and one that runs past it is cut: a cut file's item is what
// there is of it.
DecodeError read_iloc(const uint8_t* data, size_t size, const Box& iloc, const Box* idat,
                      Items& items) {
  unsigned version = 0, flags = 0;
  ByteReader r = full_box(data, iloc, version, flags);
  const unsigned sizes = r.u16be();
  // Four nibbles: e.g. 0x4400 gives 4-byte offsets, 4-byte lengths, no base offset and no index.
  const unsigned offset_size = sizes >> 12, length_size = (sizes >> 8) & 15, base_size = (sizes >> 4) & 15;
  const unsigned index_size = (version == 1 || version == 2) ? (sizes & 15) : 0;
  if (version > 2) return DecodeError::Corrupt;
  const uint32_t count = version < 2 ? r.u16be() : r.u32be();
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    const uint32_t id = version < 2 ? r.u16be() : r.u32be();
    unsigned construction = 0;
    // The low 4 bits: 0 locates bytes in the file, 1 inside idat's payload.
    if (version == 1 || version == 2) construction = r.u16be() & 15;
    r.skip(2);  // data_reference_index
    const uint64_t base = read_sized(r, base_size);
    const unsigned extents = r.u16be();
    if (construction > 1 || (construction == 1 && !idat)) return DecodeError::Unsupported;
    const uint64_t origin = construction == 1 ? idat->begin : 0;
    // Offsets count from the start of their space: the whole file, or idat's payload.
    const uint64_t limit = construction == 1 ? idat->end - idat->begin : size;
    AvifItem& item = item_with(items, id);
    // A second iloc entry for the same id replaces the first one's extents.
    item.extents.clear();
    for (unsigned e = 0; e < extents && r.ok(); ++e) {
      // The extent index is read only to step past it.
      read_sized(r, index_size);
      const uint64_t offset = base + read_sized(r, offset_size);
      const uint64_t length = read_sized(r, length_size);
      if (offset >= limit) continue;
      // Length 0 means to the end of the space; with limit 1000, offset 900 and length 200, 100
      // bytes are kept, [900, 1000).
      const uint64_t kept = length == 0 ? limit - offset : std::min(length, limit - offset);
      // Adding origin turns idat-relative offsets into file offsets.
      item.extents.push_back({size_t(origin + offset), size_t(origin + offset + kept)});
    }
  }
  return r.ok() ? DecodeError::None : DecodeError::Corrupt;
}

bool read_iprp(const uint8_t* data, const Box& iprp, Items& items) {
  Box ipco;
  // No ipco means no properties, not a damaged file.
  if (!find_box(data, iprp.begin, iprp.end, fourcc("ipco"), ipco)) return true;
  std::vector<Box> properties;
  ByteReader p(data, ipco.end);
  p.seek(ipco.begin);
  Box property;
  while (next_box(p, ipco.end, property)) properties.push_back(property);

  // Every ipma box counts (a file may split the associations).
  ByteReader boxes(data, iprp.end);
  boxes.seek(iprp.begin);
  Box ipma;
  while (next_box(boxes, iprp.end, ipma)) {
    if (ipma.type != fourcc("ipma")) continue;
    unsigned version = 0, flags = 0;
    ByteReader r = full_box(data, ipma, version, flags);
    const uint32_t count = r.u32be();
    for (uint32_t i = 0; i < count && r.ok(); ++i) {
      const uint32_t id = version < 1 ? r.u16be() : r.u32be();
      const unsigned associations = r.u8();
      AvifItem& item = item_with(items, id);
      for (unsigned a = 0; a < associations && r.ok(); ++a) {
        // Flag bit 0 selects 15-bit indices in two bytes; the top bit is masked off, so 0x8003
        // gives index 3.
        const unsigned index = (flags & 1) ? (r.u16be() & 0x7FFF) : (r.u8() & 0x7F);
        // Index 0 means no property; out-of-range indices are dropped.
        if (index == 0 || index > properties.size()) continue;
        const Box& prop = properties[index - 1];
        item.properties.push_back({prop.type, {prop.begin, prop.end}});
      }
    }
    if (!r.ok()) return false;
  }
  return true;
}

bool read_iref(const uint8_t* data, const Box& iref, Items& items) {
  unsigned version = 0, flags = 0;
  ByteReader r = full_box(data, iref, version, flags);
  if (!r.ok()) return false;
  Box reference;
  while (next_box(r, iref.end, reference)) {
    // Each reference box gets its own reader, bounded at that box's end.
    ByteReader e(data, reference.end);
    e.seek(reference.begin);
    const uint32_t from = version == 0 ? e.u16be() : e.u32be();
    const unsigned count = e.u16be();
    if (!e.ok()) return false;
    AvifItem& item = item_with(items, from);
    // Only dimg and auxl lists are kept; other reference types are still read through, so their
    // damage fails the file.
    std::vector<uint32_t>* to = reference.type == fourcc("dimg")   ? &item.derived_from
                                : reference.type == fourcc("auxl") ? &item.auxiliary_of
                                                                   : nullptr;
    for (unsigned i = 0; i < count && e.ok(); ++i) {
      const uint32_t id = version == 0 ? e.u16be() : e.u32be();
      if (to) to->push_back(id);
    }
    if (!e.ok()) return false;
  }
  return true;
}

}  // namespace

const AvifItem* AvifItems::find(uint32_t id) const {
  const auto it = items.find(id);
  return it == items.end() ? nullptr : &it->second;
}

// With several properties of one type, the first association wins.
const AvifProperty* AvifItems::property(const AvifItem& item, uint32_t type) {
  for (const AvifProperty& p : item.properties)
    if (p.type == type) return &p;
  return nullptr;
}

DecodeError read_avif_items(const uint8_t* data, size_t size, AvifItems& out) {
  // Cleared first, so a failed read leaves no stale items.
  out = AvifItems();
  ByteReader top(data, size);
  Box meta, box;
  bool have_meta = false;
  while (next_box(top, size, box))
    if (box.type == fourcc("meta")) {
      meta = box;
      have_meta = true;
      break;
    }
  // A file that ends inside its boxes before the meta box is whole was cut.
  if (!have_meta) return top.position() < size ? DecodeError::Truncated : DecodeError::Corrupt;
  // meta is a full box: its children start after 4 bytes of version and flags.
  if (meta.end - meta.begin < 4) return DecodeError::Corrupt;
  const size_t children = meta.begin + 4;  // meta is a full box

  Box iinf, iloc, idat, iprp, iref, pitm;
  if (!find_box(data, children, meta.end, fourcc("iinf"), iinf) ||
      !find_box(data, children, meta.end, fourcc("iloc"), iloc))
    return DecodeError::Corrupt;
  // Optional, but needed before read_iloc to resolve data stored in idat.
  const bool have_idat = find_box(data, children, meta.end, fourcc("idat"), idat);
  if (!read_iinf(data, iinf, out.items)) return DecodeError::Corrupt;
  if (DecodeError e = read_iloc(data, size, iloc, have_idat ? &idat : nullptr, out.items); e != DecodeError::None)
    return e;
  // iprp and iref are optional, but one that is present and damaged fails the whole read.
  if (find_box(data, children, meta.end, fourcc("iprp"), iprp) && !read_iprp(data, iprp, out.items))
    return DecodeError::Corrupt;
  if (find_box(data, children, meta.end, fourcc("iref"), iref) && !read_iref(data, iref, out.items))
    return DecodeError::Corrupt;
  if (find_box(data, children, meta.end, fourcc("pitm"), pitm)) {
    unsigned version = 0, flags = 0;
    ByteReader r = full_box(data, pitm, version, flags);
    // Version 0 stores a 16-bit id; without pitm, primary stays 0.
    out.primary = version == 0 ? r.u16be() : r.u32be();
    if (!r.ok()) return DecodeError::Corrupt;
  }
  return DecodeError::None;
}

}  // namespace kestrune
