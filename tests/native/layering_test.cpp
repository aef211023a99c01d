// The folders' arrows run one way: actions/ uses app/ and ui/, app/ uses ui/, so nothing
// under ui/ may include a header of app/ or actions/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace kestrune {
namespace {

namespace fs = std::filesystem;

TEST(Layering, UiIncludesNothingOfAppOrActions) {
  const fs::path ui = fs::path(KESTRUNE_SOURCE_DIR) / "ui";
  const std::regex upward(R"(^\s*#\s*include\s*["<](actions|app)/)");
  std::vector<std::string> offenders;
  int scanned = 0;
  for (const auto& entry : fs::recursive_directory_iterator(ui)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    ++scanned;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
      if (std::regex_search(line, upward))
        offenders.push_back(fs::relative(entry.path(), KESTRUNE_SOURCE_DIR).generic_string() + ":" +
                            std::to_string(number) + ": " + line);
  }
  EXPECT_GT(scanned, 50) << "the scan found too few of ui/'s files in " << ui;
  for (const std::string& o : offenders) ADD_FAILURE() << o;
}

}  // namespace
}  // namespace kestrune
