// The program file's resources as Windows reads them: the version block and the icon group.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

// Reads the version resource of the running program itself and checks its fixed part, its strings,
// its translation entry and its icon group.
TEST(ProgramResources, VersionBlockAndIconGroup) {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  // Only the flag bits that the mask marks as valid are compared, so no debug, prerelease or
  // similar flag may be set.
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  const struct { const char* key; const char* value; } strings[] = {
      {"FileVersion", "1.0.0.0"}, {"FileDescription", "Kestrune"},
      {"ProductName", "Kestrune"}, {"ProductVersion", "1.0.0.0"}};
  for (const auto& s : strings) {
    char* value = nullptr;
    // The block name has to agree with the translation entry checked below: language 0x0804 and
    // code page 0x04B0 form "080404B0".
    const std::string key = std::string("\\StringFileInfo\\080404B0\\") + s.key;
    ASSERT_TRUE(VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length)) << s.key;
    EXPECT_STREQ(value, s.value);
  }
  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
  EXPECT_EQ(translation[0], 0x0804);
  EXPECT_EQ(translation[1], 0x04B0);

  // The icon group holds twelve images and gives a 32 and a 16 pixel icon.
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC group = FindResourceA(module, "DEFAULT_ICON", MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */);
  ASSERT_NE(group, nullptr);
  const auto* dir = static_cast<const WORD*>(LockResource(LoadResource(module, group)));
  // The group resource starts with three WORDs (reserved, type, count), so dir[2] is the number of
  // images in the group.
  EXPECT_EQ(dir[2], 12);
  for (int size_px : {32, 16}) {
    // Each size must come back as a loaded icon from the same group; each handle is destroyed
    // again right away.
    HICON icon = static_cast<HICON>(LoadImageA(module, "DEFAULT_ICON", IMAGE_ICON, size_px, size_px, 0));
    EXPECT_NE(icon, nullptr) << size_px;
    DestroyIcon(icon);
  }
}
