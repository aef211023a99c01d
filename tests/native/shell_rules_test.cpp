// Rules of the application shell: fatal-error text, message-box style and answer, and the
// run directory derived from the program's path in code page 936.
#include <gtest/gtest.h>

#include "app/fatal_error_text.h"
#include "app/message_box_rules.h"
#include "app/run_directory_rule.h"
#include "app/shell_texts.h"

namespace kestrune {
namespace {

TEST(FatalErrorText, HeaderThenCodeLineThenMessageLine) {
  const std::string header = texts::kFatalHeader;
  const std::string code = texts::kFatalCodeLabel;
  const std::string message = texts::kFatalMessageLabel;
  EXPECT_EQ(fatal_error_text("", 0), header);
  EXPECT_EQ(fatal_error_text("boom", 0), header + message + "boom\r\n");
  EXPECT_EQ(fatal_error_text("", -7), header + code + "-7\r\n\r\n");
  EXPECT_EQ(fatal_error_text("boom", 42), header + code + "42\r\n\r\n" + message + "boom\r\n");
}

TEST(FatalErrorText, LibraryAndAllocationMessagesFillTheirPlaceholders) {
  // 无法找到指定DLL库文件“GdiPlus.dll”中的输出命令“GdiplusStartup”
  EXPECT_EQ(missing_entry_message("GdiPlus.dll", "GdiplusStartup"),
            "\xCE\xDE\xB7\xA8\xD5\xD2\xB5\xBD\xD6\xB8\xB6\xA8" "DLL\xBF\xE2\xCE\xC4\xBC\xFE\xA1\xB0"
            "GdiPlus.dll\xA1\xB1\xD6\xD0\xB5\xC4\xCA\xE4\xB3\xF6\xC3\xFC\xC1\xEE\xA1\xB0GdiplusStartup\xA1\xB1");
  // 分配 123456 字节内存失败!
  EXPECT_EQ(out_of_memory_message(123456),
            "\xB7\xD6\xC5\xE4 123456 \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!");
}

TEST(MessageBoxRules, TaskModalUnlessSystemModal) {
  const struct { uint32_t given, passed; } cases[] = {
      {0, 0x2000}, {64, 0x2040}, {0x30, 0x2030}, {0x1000, 0x1000}, {0x1040, 0x1040}, {0x2000, 0x2000}};
  for (const auto& c : cases) EXPECT_EQ(message_box_system_style(c.given), c.passed) << c.given;
}

TEST(MessageBoxRules, AnswersMapToZeroBasedButtons) {
  const struct { int answer, result; } cases[] = {
      {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {0, 0}, {8, 0}, {10, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(message_box_result(c.answer), c.result) << c.answer;
}

TEST(RunDirectory, CutAtTheLastRealBackslash) {
  const struct { const char* path; const char* dir; } cases[] = {
      {"C:\\Tools\\Kestrune.exe", "C:\\Tools"},
      {"D:\\Kestrune.exe", "D:"},
      {"Kestrune.exe", ""},
      {"", ""},
      {"\\\\server\\share\\k.exe", "\\\\server\\share"},
      // 誠 is D5 5C and 淺 is 9C 5C: their trail bytes are not backslashes.
      {"C:\\\xD5\x5C\\k.exe", "C:\\\xD5\x5C"},
      {"C:\\a\\\xD5\x5C", "C:\\a"},
      {"C:\\\x9C\x5C" "dir\\k.exe", "C:\\\x9C\x5C" "dir"},
      {"\xD5\x5C" "k.exe", ""},
      // A lead byte at the very end has no trail byte.
      {"C:\\x\\\xD5", "C:\\x"},
  };
  for (const auto& c : cases) EXPECT_EQ(directory_of_module_path(c.path), c.dir) << c.path;
}

}  // namespace
}  // namespace kestrune
