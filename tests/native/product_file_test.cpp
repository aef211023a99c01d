// Reads the product itself, the i686 Kestrune.exe, as plain bytes: whatever kind of host runs
// the Windows tests, the file a user downloads must be a 32-bit GUI program that needs only
// Windows' own DLLs, runs on the oldest Windows the README names, and carries its version
// block, icon group and application manifest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/native/pe_image.h"

namespace {

using kestrune::test::PeImage;

PeImage read_product() { return PeImage::read(KESTRUNE_PRODUCT_EXE); }

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The narrow text of UTF-16 data (ASCII only), for finding version strings.
std::string narrow_utf16(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t size) {
  std::string text;
  for (std::size_t i = at; i + 1 < at + size && i + 1 < b.size(); i += 2)
    text += b[i + 1] == 0 ? char(b[i]) : '?';
  return text;
}

constexpr std::uint32_t kRtIcon = 3, kRtGroupIcon = 14, kRtVersion = 16, kRtManifest = 24;

TEST(ProductFile, IsA32BitGuiProgramWithOnlySystemImportsVersionAndIcon) {
  PeImage pe = read_product();
  ASSERT_GT(pe.bytes().size(), 4096u) << KESTRUNE_PRODUCT_EXE << " is missing: build build/win32 first";
  ASSERT_EQ(pe.u16(0), 0x5A4Du) << "MZ";
  ASSERT_NE(pe.coff(), 0u) << "PE signature";

  // COFF header: i386, an executable image for a 32-bit machine.
  const std::size_t coff = pe.coff();
  EXPECT_EQ(pe.u16(coff), 0x014Cu) << "machine";
  const std::uint32_t characteristics = pe.u16(coff + 18);
  EXPECT_TRUE(characteristics & 0x0002) << "IMAGE_FILE_EXECUTABLE_IMAGE";
  EXPECT_TRUE(characteristics & 0x0100) << "IMAGE_FILE_32BIT_MACHINE";
  EXPECT_TRUE(characteristics & 0x0020) << "IMAGE_FILE_LARGE_ADDRESS_AWARE: 4 GB for big photos";

  // Optional header: PE32 (not PE32+), the GUI subsystem.
  const std::size_t opt = pe.optional_header();
  ASSERT_EQ(pe.u16(opt), 0x010Bu) << "PE32 magic";
  EXPECT_EQ(pe.u16(opt + 68), 2u) << "IMAGE_SUBSYSTEM_WINDOWS_GUI";
  ASSERT_GE(pe.u32(opt + 92), 3u) << "data directories";
  ASSERT_TRUE(pe.ok());

  // Imports: Windows' own DLLs only; the C++ runtime, zlib, libpng and libjpeg are inside.
  const std::set<std::string> system_dlls = {"kernel32.dll", "user32.dll",  "gdi32.dll",
                                             "msvcrt.dll",   "ole32.dll",   "shell32.dll",
                                             "advapi32.dll", "oleaut32.dll", "comctl32.dll",
                                             "comdlg32.dll"};
  std::set<std::string> imports;
  for (const PeImage::Import& import : pe.imports()) imports.insert(lower(import.dll));
  ASSERT_TRUE(pe.ok());
  EXPECT_TRUE(imports.count("kernel32.dll") && imports.count("user32.dll") && imports.count("gdi32.dll"));
  for (const std::string& dll : imports) EXPECT_TRUE(system_dlls.count(dll)) << "imports " << dll;

  // Resources: root directory entries by type, each leading (name, then language) to data.
  ASSERT_NE(pe.at_rva(pe.directory_rva(2)), 0u) << "no resource section";

  const PeImage::Resource group = pe.resource(kRtGroupIcon);
  ASSERT_NE(group.at, 0u) << "no icon group";
  EXPECT_EQ(group.name, "DEFAULT_ICON");
  EXPECT_EQ(pe.u16(group.at + 2), 1u) << "icon type";
  EXPECT_EQ(pe.u16(group.at + 4), 12u) << "images in the group";
  EXPECT_EQ(pe.resource_count(kRtIcon), 12u) << "icon images";

  const PeImage::Resource version = pe.resource(kRtVersion);
  ASSERT_NE(version.at, 0u) << "no version block";
  const std::string text = narrow_utf16(pe.bytes(), version.at, version.size);
  EXPECT_NE(text.find("VS_VERSION_INFO"), std::string::npos);
  // VS_FIXEDFILEINFO after the key: signature, then file version 1.0.0.0.
  const std::size_t fixed = version.at + 40;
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
  ASSERT_TRUE(pe.ok()) << "a read ran past the end of the file";
}

// --- the manifest -------------------------------------------------------------------------

std::string without_comments(std::string xml) {
  for (std::size_t at; (at = xml.find("<!--")) != std::string::npos;) {
    const std::size_t end = xml.find("-->", at);
    xml.erase(at, end == std::string::npos ? std::string::npos : end + 3 - at);
  }
  return xml;
}

// The opening tags of an element, with or without a namespace prefix.
std::vector<std::string> tags(const std::string& xml, const std::string& element) {
  std::vector<std::string> found;
  for (std::size_t at = 0; (at = xml.find(element, at)) != std::string::npos; at += element.size()) {
    std::size_t start = at;  // "<name" or "<prefix:name"
    if (start && xml[start - 1] == ':')
      for (--start; start && (std::isalnum(static_cast<unsigned char>(xml[start - 1])) || xml[start - 1] == '_');)
        --start;
    const char after = at + element.size() < xml.size() ? xml[at + element.size()] : '>';
    if (!start || xml[start - 1] != '<' || !(after == ' ' || after == '>' || after == '/' || after == '\n')) continue;
    found.push_back(xml.substr(at, xml.find('>', at) - at));
  }
  return found;
}

std::string attribute(const std::string& tag, const std::string& name) {
  const std::size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return "(none)";
  const std::size_t from = at + name.size() + 3;
  return tag.substr(from, tag.find('"', from) - from);
}

// The text of the first such element, trimmed; "(none)" when there is none.
std::string element_text(const std::string& xml, const std::string& element) {
  const std::vector<std::string> found = tags(xml, element);
  if (found.empty()) return "(none)";
  const std::size_t from = xml.find(found.front()) + found.front().size() + 1;
  std::string text = xml.substr(from, xml.find('<', from) - from);
  const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  while (!text.empty() && blank(text.front())) text.erase(0, 1);
  return lower(text);
}

TEST(ProductFile, ManifestRunsAsInvokerOnWindows7To11UnthemedAndNotDpiAware) {
  const PeImage pe = read_product();
  ASSERT_GT(pe.bytes().size(), 4096u) << KESTRUNE_PRODUCT_EXE << " is missing: build build/win32 first";
  EXPECT_EQ(pe.resource_count(kRtManifest), 1u) << "manifests";
  const PeImage::Resource manifest = pe.resource(kRtManifest, 1);  // CREATEPROCESS_MANIFEST_RESOURCE_ID
  ASSERT_NE(manifest.at, 0u) << "no manifest with id 1";
  ASSERT_LE(manifest.at + manifest.size, pe.bytes().size());
  const std::string xml =
      without_comments(std::string(pe.bytes().begin() + manifest.at, pe.bytes().begin() + manifest.at + manifest.size));

  const std::vector<std::string> levels = tags(xml, "requestedExecutionLevel");
  ASSERT_EQ(levels.size(), 1u) << xml;
  EXPECT_EQ(attribute(levels.front(), "level"), "asInvoker");
  EXPECT_EQ(attribute(levels.front(), "uiAccess"), "false");

  // Windows 7, 8, 8.1, and 10 with 11 (which share one id); none older than Windows 7.
  std::set<std::string> systems;
  for (const std::string& tag : tags(xml, "supportedOS")) systems.insert(lower(attribute(tag, "Id")));
  EXPECT_EQ(systems, (std::set<std::string>{"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                                            "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                                            "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
                                            "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}));

  EXPECT_EQ(xml.find("Microsoft.Windows.Common-Controls"), std::string::npos) << "themed controls";
  EXPECT_TRUE(tags(xml, "dependency").empty());
  const std::string dpi_aware = element_text(xml, "dpiAware");
  EXPECT_TRUE(dpi_aware == "(none)" || dpi_aware == "false") << "dpiAware " << dpi_aware;
  const std::string dpi_awareness = element_text(xml, "dpiAwareness");
  EXPECT_TRUE(dpi_awareness == "(none)" || dpi_awareness == "unaware") << "dpiAwareness " << dpi_awareness;
  EXPECT_TRUE(tags(xml, "gdiScaling").empty());
}

// --- the oldest Windows -------------------------------------------------------------------

// Functions a change might start to call that need a Windows newer than Windows 7, the
// oldest the README names (with the import that makes it the oldest); each with the first
// Windows that has it, as Microsoft's documentation gives it.
struct NewerFunction {
  const char* name;
  const char* since;
};
constexpr NewerFunction kNewerThanWindows7[] = {
    {"GetSystemTimePreciseAsFileTime", "Windows 8"},
    {"GetCurrentThreadStackLimits", "Windows 8"},
    {"WaitOnAddress", "Windows 8"},
    {"WakeByAddressSingle", "Windows 8"},
    {"WakeByAddressAll", "Windows 8"},
    {"EnableMouseInPointer", "Windows 8"},
    {"SetProcessDpiAwareness", "Windows 8.1"},
    {"GetDpiForWindow", "Windows 10 1607"},
    {"GetSystemMetricsForDpi", "Windows 10 1607"},
    {"SetThreadDpiAwarenessContext", "Windows 10 1607"},
    {"GetThreadDpiAwarenessContext", "Windows 10 1607"},
    {"SetThreadDescription", "Windows 10 1607"},
    {"GetThreadDescription", "Windows 10 1607"},
    {"SetProcessDpiAwarenessContext", "Windows 10 1703"},
    {"GetDpiAwarenessContextForProcess", "Windows 10 1803"},
};

TEST(ProductFile, ImportsNothingNewerThanWindows7) {
  const PeImage pe = read_product();
  ASSERT_GT(pe.bytes().size(), 4096u) << KESTRUNE_PRODUCT_EXE << " is missing: build build/win32 first";
  std::set<std::string> functions;
  for (const PeImage::Import& import : pe.imports())
    for (const std::string& function : import.functions) functions.insert(function);
  ASSERT_TRUE(pe.ok());
  // The table is read: functions the program surely calls are in it.
  for (const char* known : {"CreateWindowExA", "GetDIBits", "CreateFileW", "OleInitialize"})
    EXPECT_TRUE(functions.count(known)) << known << " not found among " << functions.size() << " imports";
  for (const NewerFunction& newer : kNewerThanWindows7)
    EXPECT_FALSE(functions.count(newer.name)) << "imports " << newer.name << ", which needs " << newer.since
                                              << ": raise the oldest Windows in README.md or load it at run time";
}

}  // namespace
