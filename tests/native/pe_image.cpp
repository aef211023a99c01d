/*
 * Reads a Windows PE file held whole in memory and answers questions about its imports and
 * resources. The constructor checks the MZ and PE signatures and records each section's RVA, size
 * and file offset; at_rva maps an RVA through those sections to a file offset, and every later
 * lookup goes through it. Every read goes through u, which returns 0 and clears ok_ when it would
 * pass the end of the bytes, and the caps below bound each loop over a table.
 */
#include "tests/native/pe_image.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kestrune::test {

namespace {
// No real program comes near these; a damaged table stops at them instead of running on.
constexpr int kMaxImportedDlls = 256;
constexpr int kMaxImportsPerDll = 4096;
constexpr size_t kMaxTextLength = 4096;
}  // namespace

PeImage::PeImage(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
  const size_t nt = u32(0x3C);
  // Without both signatures sections_ stays empty, so at_rva answers 0 for every RVA and imports
  // and resources come back empty.
  if (u16(0) != 0x5A4Du || u32(nt) != 0x00004550u) return;
  coff_ = nt + 4;
  // The section table follows the optional header, whose size is the COFF header's field at offset
  // 16; each entry is 40 bytes.
  const size_t table = optional_header() + u16(coff_ + 16);
  for (uint32_t i = 0, n = u16(coff_ + 2); i < n; ++i) {
    const size_t s = table + 40 * size_t(i);
    // The size is the larger of the virtual and raw sizes, so an RVA anywhere in either extent
    // maps to a file offset.
    sections_.push_back({u32(s + 12), std::max(u32(s + 8), u32(s + 16)), u32(s + 20)});
  }
}

PeImage PeImage::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return PeImage(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

uint32_t PeImage::u(size_t at, int size) const {
  // Tested without adding at and size, so a huge offset cannot wrap the sum past the check.
  if (at > bytes_.size() || bytes_.size() - at < size_t(size)) {
    ok_ = false;
    return 0;
  }
  uint32_t v = 0;
  // Little-endian: bytes 01 02 read as 0x0201.
  for (int i = size - 1; i >= 0; --i) v = v << 8 | bytes_[at + i];
  return v;
}

uint32_t PeImage::directory_rva(int index) const {
  // The directory count at offset 92 bounds index, so a directory past it reads as RVA 0.
  if (u32(optional_header() + 92) <= uint32_t(index)) return 0;
  return u32(optional_header() + 96 + 8 * size_t(index));
}

size_t PeImage::at_rva(uint32_t rva) const {
  for (const Section& s : sections_)
    if (rva >= s.rva && rva - s.rva < s.size) return s.file_offset + (rva - s.rva);
  // Offset 0 stands for not found, and every caller stops on it.
  return 0;
}

std::string PeImage::text_at_rva(uint32_t rva) const {
  std::string text;
  for (size_t at = at_rva(rva); at && at < bytes_.size() && bytes_[at] && text.size() < kMaxTextLength; ++at)
    text += char(bytes_[at]);
  return text;
}

std::vector<PeImage::Import> PeImage::imports() const {
  std::vector<Import> imports;
  size_t d = at_rva(directory_rva(1));
  // Descriptors are 20 bytes apart; one whose name RVA at offset 12 is zero ends the table.
  for (int n = 0; d && n < kMaxImportedDlls && u32(d + 12) != 0; ++n, d += 20) {
    Import import{text_at_rva(u32(d + 12)), {}};
    // The lookup table, or where there is none the address table (the same before binding).
    const uint32_t lookup = u32(d) ? u32(d) : u32(d + 16);
    size_t t = at_rva(lookup);
    for (int i = 0; t && i < kMaxImportsPerDll; ++i, t += 4) {
      const uint32_t entry = u32(t);
      if (entry == 0) break;
      // The high bit marks an import by ordinal, kept as '#' and its low 16 bits: 0x80000010
      // becomes #16.
      if (entry & 0x80000000u) import.functions.push_back("#" + std::to_string(entry & 0xFFFF));
      else import.functions.push_back(text_at_rva(entry + 2));  // after the two-byte hint
    }
    imports.push_back(std::move(import));
  }
  return imports;
}

// The entry of `dir` with this id (0: the first entry of any kind); the offset of what it
// leads to (a directory or a data entry), 0 when there is none.
size_t PeImage::resource_entry(size_t dir, uint32_t id, std::string* name) const {
  const size_t root = at_rva(directory_rva(2));
  const uint32_t named = u16(dir + 12), ids = u16(dir + 14);
  for (uint32_t i = 0; i < named + ids; ++i) {
    const size_t e = dir + 16 + 8 * size_t(i);
    const uint32_t key = u32(e), target = u32(e + 4);
    const bool is_named = key & 0x80000000u;
    // With id 0 the first entry of either kind is taken; otherwise named entries are skipped.
    if (id != 0 && (is_named || key != id)) continue;
    if (name && is_named) {
      // Names and targets are offsets from the resource root, not RVAs; the high bit of the target
      // is masked off, whether the target is a directory or a data entry.
      const size_t s = root + (key & 0x7FFFFFFFu);
      for (uint32_t c = 0, length = u16(s); c < length; ++c) {
        const uint32_t unit = u16(s + 2 + 2 * size_t(c));
        *name += unit < 0x80 ? char(unit) : '?';
      }
    }
    return root + (target & 0x7FFFFFFFu);
  }
  return 0;
}

PeImage::Resource PeImage::resource(uint32_t type, uint32_t id) const {
  Resource found;
  const size_t root = at_rva(directory_rva(2));
  const size_t by_name = root ? resource_entry(root, type, nullptr) : 0;
  const size_t by_language = by_name ? resource_entry(by_name, id, &found.name) : 0;
  // Three levels: the type, then the id, then the first language entry, whose data entry holds the
  // RVA and size.
  const size_t data = by_language ? resource_entry(by_language, 0, nullptr) : 0;
  if (!data) return Resource();
  found.at = at_rva(u32(data));
  found.size = u32(data + 4);
  return found;
}

uint32_t PeImage::resource_count(uint32_t type) const {
  const size_t root = at_rva(directory_rva(2));
  const size_t by_name = root ? resource_entry(root, type, nullptr) : 0;
  // Counts the named and id entries of the type's directory together.
  return by_name ? u16(by_name + 12) + u16(by_name + 14) : 0;
}

}  // namespace kestrune::test
