// The run directory is the program's own directory and becomes the current directory,
// wherever the program was started from.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/run_directory.h"

TEST(RunDirectory, IsTheProgramsDirectoryAndTheCurrentOne) {
  SetCurrentDirectoryA("C:\\");
  kestrune::record_run_directory();
  char module[MAX_PATH];
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  const std::string path = module;
  const auto dir = kestrune::run_directory();
  ASSERT_TRUE(dir.has_value());
  EXPECT_EQ(*dir, path.substr(0, path.rfind('\\')));
  EXPECT_NE(dir->back(), '\\');
  char current[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, current);
  EXPECT_STRCASEEQ(current, dir->c_str());
}
