/*
 * Builds AVIF files as big-endian ISOBMFF bytes, one box at a time. put16 and put32 feed box and
 * full_box, the property and derived-item helpers wrap their payloads in those, and file lays out
 * ftyp, meta and mdat from a list of Items. coded_of works the other way: it searches an existing
 * file for av1C, ispe and iloc to pull out the first item's coded bytes, and with_frames repeats
 * the frame OBUs of such a payload. find throws when a box type is absent, and coded_of throws
 * when iloc has a layout it does not expect.
 */
#include "tests/common/avif_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace test_avif {
namespace {

// High byte first, so 0x1234 gives 0x12 then 0x34; only the low 16 bits of v are written.
void put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v)); }
void put32(Bytes& b, uint32_t v) { put16(b, v >> 16), put16(b, v & 0xFFFF); }
void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }
// Uses at(), so a read past the end throws std::out_of_range rather than reading stray memory.
uint32_t get32(const Bytes& b, size_t at) {
  return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 | b.at(at + 3);
}
// Matches the four type bytes anywhere, not only at a box boundary, and returns the offset of the
// type, so the box's size field is the four bytes before it.
size_t find(const Bytes& b, const char* type) {
  const auto it = std::search(b.begin(), b.end(), type, type + 4);
  if (it == b.end()) throw std::runtime_error(std::string("no ") + type + " box");
  return size_t(it - b.begin());
}

// One OBU's length from its start (header, optional extension, leb128 size, payload).
size_t obu_length(const Bytes& obus, size_t at) {
  // Skips the header byte, plus one extension byte when bit 2 of the header is set; a size field
  // is then read in every case.
  size_t p = at + 1 + ((obus.at(at) & 4) ? 1 : 0);
  uint64_t size = 0;
  // leb128 takes seven bits per byte, low group first, while the top bit is set: 0x96 0x01 gives
  // 0x16 + (1 << 7) = 150.
  for (int i = 0;; ++i) {
    const uint8_t byte = obus.at(p++);
    size |= uint64_t(byte & 0x7F) << (7 * i);
    if (!(byte & 0x80)) break;
  }
  // Header and extension bytes, plus the size bytes, plus the payload.
  return p - at + size_t(size);
}

}  // namespace

// The 32-bit size counts the 8-byte header itself, so a 12-byte payload gives a size of 20.
Bytes box(const char* type, const Bytes& payload) {
  Bytes b;
  put32(b, uint32_t(8 + payload.size()));
  b.insert(b.end(), type, type + 4);
  append(b, payload);
  return b;
}

Bytes full_box(const char* type, uint8_t version, uint32_t flags, const Bytes& payload) {
  Bytes p;
  // Version goes in the top byte and flags in the low 24 bits.
  put32(p, uint32_t(version) << 24 | flags);
  append(p, payload);
  return box(type, p);
}

Bytes ispe(uint32_t width, uint32_t height) {
  Bytes p;
  put32(p, width), put32(p, height);
  return full_box("ispe", 0, 0, p);
}
// Only the low two bits are kept, so 5 quarter turns is stored as 1.
Bytes irot(int quarter_turns) { return box("irot", {uint8_t(quarter_turns & 3)}); }
Bytes imir(int axis) { return box("imir", {uint8_t(axis & 1)}); }
Bytes clap(uint32_t width, uint32_t height) {
  Bytes p;
  // Width and height as fractions over 1, then horizontal and vertical offsets of 0/1, which leave
  // the aperture centred.
  for (uint32_t v : {width, 1u, height, 1u, 0u, 1u, 0u, 1u}) put32(p, v);
  return box("clap", p);
}
// Channel count 3, then the depth of each channel.
Bytes pixi(int bits) { return full_box("pixi", 0, 0, {3, uint8_t(bits), uint8_t(bits), uint8_t(bits)}); }
Bytes av1c(const Bytes& four_bytes) { return box("av1C", four_bytes); }

Bytes grid(int rows, int columns, uint32_t width, uint32_t height) {
  // Both sizes switch to 32-bit fields once either side exceeds 65535.
  const bool large = width > 0xFFFF || height > 0xFFFF;
  // Version 0; the flags' bit 0 selects 32-bit sizes. Rows and columns are stored minus one, so a
  // 2 by 3 grid stores 1 and 2.
  Bytes b = {0, uint8_t(large ? 1 : 0), uint8_t(rows - 1), uint8_t(columns - 1)};
  if (large) put32(b, width), put32(b, height);
  else put16(b, width), put16(b, height);
  return b;
}

Bytes overlay(uint32_t width, uint32_t height, uint16_t fill_rgba[4],
              const std::vector<std::pair<int32_t, int32_t>>& offsets) {
  Bytes b = {0, 0};  // version, flags: 16-bit fields
  for (int i = 0; i < 4; ++i) put16(b, fill_rgba[i]);
  put16(b, width), put16(b, height);
  // Offsets are stored as 16-bit two's complement, so -1 becomes 0xFFFF.
  for (const auto& [x, y] : offsets) put16(b, uint32_t(x) & 0xFFFF), put16(b, uint32_t(y) & 0xFFFF);
  return b;
}

// Items get ids from 1 in list order. Data kept outside idat goes into mdat in that same order,
// which is the order meta_for assigns its offsets.
Bytes file(const std::vector<Item>& items) {
  // The meta box is made twice: its size first, then with the offsets into mdat.
  auto meta_for = [&](uint32_t mdat_data_at) {
    // After version and flags: pre_defined 0, handler 'pict', three reserved words and an empty
    // name (its NUL).
    Bytes hdlr = {0, 0, 0, 0, 'p', 'i', 'c', 't', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes pitm, iinf, iloc, iref, ipco, ipma, idat;
    // The primary item is id 1.
    put16(pitm, 1);
    put16(iinf, uint32_t(items.size()));
    iloc = {0x44, 0x00};  // offsets and lengths of 4 bytes, no base offset or index
    put16(iloc, uint32_t(items.size()));
    // mdat_at is the absolute file offset of the next item placed in mdat; property_index counts
    // ipco entries from 1.
    uint32_t mdat_at = mdat_data_at, property_index = 0;
    // The ipma entry count.
    put32(ipma, uint32_t(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& item = items[i];
      const uint32_t id = uint32_t(i + 1);
      Bytes infe;
      // Item id and protection index 0, then the item type as given and an empty name.
      put16(infe, id), put16(infe, 0);
      infe.insert(infe.end(), item.type.begin(), item.type.end());
      infe.push_back(0);
      append(iinf, full_box("infe", 2, 0, infe));
      put16(iloc, id);
      // Reserved bits and the construction method: 1 for idat, 0 for a file offset.
      put16(iloc, item.in_idat ? 1 : 0);
      // Data reference index 0, the file itself.
      put16(iloc, 0);
      put16(iloc, uint32_t(item.extents));
      // idat offsets count from the start of idat's data, while mdat offsets are absolute. Every
      // extent repeats the same offset and length, so extents = 3 names the data three times.
      const uint32_t offset = item.in_idat ? uint32_t(idat.size()) : mdat_at;
      for (int e = 0; e < item.extents; ++e) put32(iloc, offset), put32(iloc, uint32_t(item.data.size()));
      if (item.in_idat) append(idat, item.data);
      else mdat_at += uint32_t(item.data.size());
      put16(ipma, id);
      // The association count is one byte, so more than 255 properties wrap.
      ipma.push_back(uint8_t(item.properties.size()));
      for (const Bytes& p : item.properties) {
        append(ipco, p);
        // The top bit marks the property essential. Each property is appended to ipco anew, so no
        // two items share one.
        put16(ipma, 0x8000 | ++property_index);
      }
      // One reference box per kind for each item with targets: the from-id, the count, then the
      // target ids.
      for (const auto& [kind, to] : {std::make_pair("dimg", &item.dimg), std::make_pair("auxl", &item.auxl)}) {
        if (to->empty()) continue;
        Bytes r;
        put16(r, id), put16(r, uint32_t(to->size()));
        for (uint32_t t : *to) put16(r, t);
        append(iref, box(kind, r));
      }
    }
    Bytes meta;
    append(meta, full_box("hdlr", 0, 0, hdlr));
    append(meta, full_box("pitm", 0, 0, pitm));
    append(meta, full_box("iloc", 1, 0, iloc));  // version 1: construction methods
    append(meta, full_box("iinf", 0, 0, iinf));
    // iref is written only when some item has references.
    if (!iref.empty()) append(meta, full_box("iref", 0, 0, iref));
    append(meta, box("iprp", [&] {
             Bytes p = box("ipco", ipco);
             // Flags 1 selects 15-bit property indices with the essential bit, matching the 0x8000
             // entries.
             append(p, full_box("ipma", 0, 1, ipma));
             return p;
           }()));
    if (!idat.empty()) append(meta, box("idat", idat));
    return full_box("meta", 0, 0, meta);
  };
  // Major brand avif, minor version 0, then compatible brands avif, mif1 and miaf.
  Bytes ftyp = {'a', 'v', 'i', 'f', 0, 0, 0, 0, 'a', 'v', 'i', 'f', 'm', 'i', 'f', '1', 'm', 'i', 'a', 'f'};
  Bytes out = box("ftyp", ftyp);
  // Offsets are fixed 4-byte fields, so meta's size does not depend on their values; a first pass
  // with 0 measures it.
  const size_t meta_size = meta_for(0).size();
  // mdat's data starts after ftyp, meta and mdat's own 8-byte header: ftyp is 28 bytes, so with a
  // 300-byte meta the first item sits at 336.
  append(out, meta_for(uint32_t(out.size() + meta_size + 8)));
  Bytes mdat;
  for (const Item& item : items)
    if (!item.in_idat) append(mdat, item.data);
  append(out, box("mdat", mdat));
  return out;
}

Coded coded_of(const Bytes& avif) {
  Coded c;
  const size_t av1c_at = find(avif, "av1C");
  // The payload runs from just after the type to the box's end; the box starts 4 bytes before the
  // type, at its size field.
  c.av1c.assign(avif.begin() + av1c_at + 4, avif.begin() + av1c_at - 4 + get32(avif, av1c_at - 4));
  const size_t ispe_at = find(avif, "ispe");
  // After the type come version and flags (4 bytes), then width at +8 and height at +12.
  c.width = get32(avif, ispe_at + 8);
  c.height = get32(avif, ispe_at + 12);
  // iloc version 0, offsets and lengths of 4 bytes, a base offset of 0 or 4: the first
  // item's one extent.
  const size_t iloc_at = find(avif, "iloc");
  // The byte at +9 holds the base offset size in its high nibble: 0x40 means a 4-byte base offset,
  // 0x00 means none.
  const bool base = avif.at(iloc_at + 9) == 0x40;
  // The check requires version 0 and 4-byte offsets and lengths; the item count and extent count
  // are not checked, and only the first item's first extent is read.
  if (avif.at(iloc_at + 4) != 0 || avif.at(iloc_at + 8) != 0x44 || (avif.at(iloc_at + 9) & 0xBF))
    throw std::runtime_error("iloc not as expected");
  // first points at the extent count: item count at +10, item id at +12, reference index at +14,
  // then the base offset when there is one.
  const size_t first = iloc_at + 16 + (base ? 4 : 0);  // past the item's id, reference index, base
  const uint32_t offset = (base ? get32(avif, iloc_at + 16) : 0) + get32(avif, first + 2);
  const uint32_t length = get32(avif, first + 6);
  c.obus.assign(avif.begin() + offset, avif.begin() + offset + length);
  return c;
}

Bytes with_frames(const Bytes& obus, int frames) {
  Bytes head, frame;  // everything up to the first frame; the temporal delimiter and the frame
  for (size_t at = 0; at < obus.size();) {
    const size_t n = obu_length(obus, at);
    // obu_type is bits 3 to 6 of the header: 3 frame header, 4 tile group, 6 frame.
    const int type = (obus[at] >> 3) & 15;
    // Every other OBU, such as sequence headers and temporal delimiters, goes into head in stream
    // order, wherever it appears.
    Bytes& into = (type == 3 || type == 6 || type == 4) ? frame : head;
    into.insert(into.end(), obus.begin() + at, obus.begin() + at + n);
    at += n;
  }
  Bytes out = head;
  for (int i = 0; i < frames; ++i) {
    // Between copies goes a temporal delimiter OBU: header 0x12 (type 2, size field present) with
    // size 0. With frames 0, the result is head alone.
    if (i) out.insert(out.end(), {0x12, 0x00});
    append(out, frame);
  }
  return out;
}

}  // namespace test_avif
