// Reads the product itself, the i686 Kestrune.exe, as plain bytes: whatever kind of host runs
// the Windows tests, the file a user downloads must be a 32-bit GUI program that needs only
// Windows' own DLLs and carries its version block and icon group.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bounds-checked little-endian reads: a short or damaged file fails the test, never the
// test program.
struct PeFile {
  Bytes bytes;
  bool ok = true;

  std::uint32_t u(std::size_t at, int size) {
    if (at > bytes.size() || bytes.size() - at < std::size_t(size)) {
      ok = false;
      return 0;
    }
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | bytes[at + i];
    return v;
  }
  std::uint32_t u16(std::size_t at) { return u(at, 2); }
  std::uint32_t u32(std::size_t at) { return u(at, 4); }

  struct Section {
    std::uint32_t rva, size, file_offset;
  };
  std::vector<Section> sections;

  // File offset of a relative virtual address, or 0 when no section holds it.
  std::size_t at_rva(std::uint32_t rva) const {
    for (const Section& s : sections)
      if (rva >= s.rva && rva - s.rva < s.size) return s.file_offset + (rva - s.rva);
    return 0;
  }
  std::string text_at_rva(std::uint32_t rva) {
    std::string text;
    for (std::size_t at = at_rva(rva); at && at < bytes.size() && bytes[at]; ++at) text += char(bytes[at]);
    return text;
  }
};

PeFile read_product() {
  std::ifstream in(KESTRUNE_PRODUCT_EXE, std::ios::binary);
  PeFile pe;
  pe.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return pe;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The narrow text of UTF-16 data (ASCII only), for finding version strings.
std::string narrow_utf16(const Bytes& b, std::size_t at, std::size_t size) {
  std::string text;
  for (std::size_t i = at; i + 1 < at + size && i + 1 < b.size(); i += 2)
    text += b[i + 1] == 0 ? char(b[i]) : '?';
  return text;
}

constexpr std::uint32_t kRtIcon = 3, kRtGroupIcon = 14, kRtVersion = 16;

TEST(ProductFile, IsA32BitGuiProgramWithOnlySystemImportsVersionAndIcon) {
  PeFile pe = read_product();
  ASSERT_GT(pe.bytes.size(), 4096u) << KESTRUNE_PRODUCT_EXE << " is missing: build build/win32 first";
  ASSERT_EQ(pe.u16(0), 0x5A4Du) << "MZ";
  const std::size_t nt = pe.u32(0x3C);
  ASSERT_EQ(pe.u32(nt), 0x00004550u) << "PE signature";

  // COFF header: i386, an executable image for a 32-bit machine.
  const std::size_t coff = nt + 4;
  EXPECT_EQ(pe.u16(coff), 0x014Cu) << "machine";
  const std::uint32_t characteristics = pe.u16(coff + 18);
  EXPECT_TRUE(characteristics & 0x0002) << "IMAGE_FILE_EXECUTABLE_IMAGE";
  EXPECT_TRUE(characteristics & 0x0100) << "IMAGE_FILE_32BIT_MACHINE";
  EXPECT_TRUE(characteristics & 0x0020) << "IMAGE_FILE_LARGE_ADDRESS_AWARE: 4 GB for big photos";

  // Optional header: PE32 (not PE32+), the GUI subsystem.
  const std::size_t opt = coff + 20;
  ASSERT_EQ(pe.u16(opt), 0x010Bu) << "PE32 magic";
  EXPECT_EQ(pe.u16(opt + 68), 2u) << "IMAGE_SUBSYSTEM_WINDOWS_GUI";
  ASSERT_GE(pe.u32(opt + 92), 3u) << "data directories";
  const std::uint32_t import_rva = pe.u32(opt + 96 + 8);
  const std::uint32_t resource_rva = pe.u32(opt + 96 + 16);

  const std::size_t section_table = opt + pe.u16(coff + 16);
  for (std::uint32_t i = 0, n = pe.u16(coff + 2); i < n; ++i) {
    const std::size_t s = section_table + 40 * i;
    pe.sections.push_back({pe.u32(s + 12), std::max(pe.u32(s + 8), pe.u32(s + 16)), pe.u32(s + 20)});
  }
  ASSERT_TRUE(pe.ok);

  // Imports: Windows' own DLLs only; the C++ runtime, zlib, libpng and libjpeg are inside.
  const std::set<std::string> system_dlls = {"kernel32.dll", "user32.dll",  "gdi32.dll",
                                             "msvcrt.dll",   "ole32.dll",   "shell32.dll",
                                             "advapi32.dll", "oleaut32.dll", "comctl32.dll",
                                             "comdlg32.dll"};
  std::set<std::string> imports;
  for (std::size_t d = pe.at_rva(import_rva); d && pe.u32(d + 12) != 0; d += 20)
    imports.insert(lower(pe.text_at_rva(pe.u32(d + 12))));
  ASSERT_TRUE(pe.ok);
  EXPECT_TRUE(imports.count("kernel32.dll") && imports.count("user32.dll") && imports.count("gdi32.dll"));
  for (const std::string& dll : imports) EXPECT_TRUE(system_dlls.count(dll)) << "imports " << dll;

  // Resources: root directory entries by type, each leading (name, then language) to data.
  const std::size_t root = pe.at_rva(resource_rva);
  ASSERT_NE(root, 0u) << "no resource section";
  auto subdirectory = [&](std::size_t dir, std::uint32_t id, std::string* name) -> std::size_t {
    const std::uint32_t named = pe.u16(dir + 12), ids = pe.u16(dir + 14);
    for (std::uint32_t i = 0; i < named + ids; ++i) {
      const std::size_t e = dir + 16 + 8 * i;
      const std::uint32_t key = pe.u32(e), target = pe.u32(e + 4);
      const bool is_named = key & 0x80000000u;
      if (id != 0 && (is_named || key != id)) continue;
      if (name && is_named) {
        const std::size_t s = root + (key & 0x7FFFFFFFu);
        *name = narrow_utf16(pe.bytes, s + 2, 2 * pe.u16(s));
      }
      return (target & 0x80000000u) ? root + (target & 0x7FFFFFFFu) : root + target;
    }
    return 0;
  };
  auto entry_count = [&](std::size_t dir) { return pe.u16(dir + 12) + pe.u16(dir + 14); };
  // The data of the first resource of a type: type -> first name -> first language -> data.
  auto first_data = [&](std::uint32_t type, std::string* name) -> std::pair<std::size_t, std::size_t> {
    const std::size_t by_name = subdirectory(root, type, nullptr);
    if (!by_name) return {0, 0};
    const std::size_t by_language = subdirectory(by_name, 0, name);
    const std::size_t data_entry = by_language ? subdirectory(by_language, 0, nullptr) : 0;
    if (!data_entry) return {0, 0};
    return {pe.at_rva(pe.u32(data_entry)), pe.u32(data_entry + 4)};
  };

  std::string group_name;
  const auto group = first_data(kRtGroupIcon, &group_name);
  ASSERT_NE(group.first, 0u) << "no icon group";
  EXPECT_EQ(group_name, "DEFAULT_ICON");
  EXPECT_EQ(pe.u16(group.first + 2), 1u) << "icon type";
  EXPECT_EQ(pe.u16(group.first + 4), 12u) << "images in the group";
  const std::size_t icons = subdirectory(root, kRtIcon, nullptr);
  ASSERT_NE(icons, 0u);
  EXPECT_EQ(entry_count(icons), 12u) << "icon images";

  const auto version = first_data(kRtVersion, nullptr);
  ASSERT_NE(version.first, 0u) << "no version block";
  const std::string text = narrow_utf16(pe.bytes, version.first, version.second);
  EXPECT_NE(text.find("VS_VERSION_INFO"), std::string::npos);
  // VS_FIXEDFILEINFO after the key: signature, then file version 1.0.0.0.
  const std::size_t fixed = version.first + 40;
  EXPECT_EQ(pe.u32(fixed), 0xFEEF04BDu);
  EXPECT_EQ(pe.u32(fixed + 8), 0x00010000u) << "file version, high";
  EXPECT_EQ(pe.u32(fixed + 12), 0u) << "file version, low";
  // Each string is its key, a terminator and padding, then its value.
  auto value_of = [&](const std::string& key) {
    std::size_t at = text.find(key + '\0');
    if (at == std::string::npos) return std::string("(missing)");
    at += key.size();
    while (at < text.size() && text[at] == '\0') ++at;
    return std::string(text.c_str() + std::min(at, text.size()));
  };
  EXPECT_EQ(value_of("FileVersion"), "1.0.0.0");
  EXPECT_EQ(value_of("FileDescription"), "Kestrune");
  EXPECT_EQ(value_of("ProductName"), "Kestrune");
  EXPECT_EQ(value_of("ProductVersion"), "1.0.0.0");
  EXPECT_NE(text.find("080404B0"), std::string::npos) << "string table for Chinese (PRC), Unicode";
  ASSERT_TRUE(pe.ok) << "a read ran past the end of the file";
}

}  // namespace
