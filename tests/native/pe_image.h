// A Windows program file read as plain bytes, for the tests that check the product file:
// its headers, sections, import table and resources. Every read is bounds-checked: a short
// or damaged file reads as zeros and clears ok(), it never crashes the test program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrune::test {

class PeImage {
 public:
  explicit PeImage(std::vector<uint8_t> bytes);
  static PeImage read(const std::string& path);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  bool ok() const { return ok_; }
  uint32_t u16(size_t at) const { return u(at, 2); }
  uint32_t u32(size_t at) const { return u(at, 4); }

  // Where the headers are (0 when the file has no PE signature).
  size_t coff() const { return coff_; }
  size_t optional_header() const { return coff_ ? coff_ + 20 : 0; }
  // A PE32 data directory's address (1: imports, 2: resources).
  uint32_t directory_rva(int index) const;

  // File offset of a relative virtual address, or 0 when no section holds it.
  size_t at_rva(uint32_t rva) const;
  std::string text_at_rva(uint32_t rva) const;

  // Each imported DLL as it is named, with its functions by name ("#N": by ordinal N).
  struct Import {
    std::string dll;
    std::vector<std::string> functions;
  };
  std::vector<Import> imports() const;

  // A resource's data: type -> name (id, or 0 for the first) -> first language.
  struct Resource {
    size_t at = 0;  // file offset; 0 when there is none
    size_t size = 0;
    std::string name;  // a named resource's name
  };
  Resource resource(uint32_t type, uint32_t id = 0) const;
  // How many names a resource type has.
  uint32_t resource_count(uint32_t type) const;

 private:
  uint32_t u(size_t at, int size) const;
  size_t resource_entry(size_t dir, uint32_t id, std::string* name) const;

  std::vector<uint8_t> bytes_;
  mutable bool ok_ = true;
  size_t coff_ = 0;
  struct Section {
    uint32_t rva, size, file_offset;
  };
  std::vector<Section> sections_;
};

}  // namespace kestrune::test
