// The hostile corpus (fuzz/make_seeds.py: one small file of each kind that once broke the
// import budget or ran long) decoded as an import decodes it: under one ledger with the
// import budget, the program's own out-of-memory policy and a 32-bit program's address
// space. Each is shown or refused, never the end of the process; what each cost is printed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "actions/bitmap_data.h"
#include "ui/memory/import_ledger.h"
#include "ui/picture/core/picture_decoder.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;

const DrawTarget kAvatar{1, 54, 56};  // the avatar box, stretching

std::vector<uint8_t> bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* answer_name(DecodeError e) {
  switch (e) {
    case DecodeError::None: return "shown";
    case DecodeError::Truncated: return "truncated";
    case DecodeError::Unsupported: return "unsupported";
    case DecodeError::Corrupt: return "corrupt";
    case DecodeError::TooLarge: return "too large";
    case DecodeError::OutOfMemory: return "out of memory";
    case DecodeError::Unreadable: return "unreadable";
  }
  return "?";
}

// Files of one folder of the corpus, in name order.
std::vector<fs::path> corpus(const char* folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(KESTRUNE_HOSTILE_CORPUS) / folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Runs one import's work under a ledger of the import budget and prints its cost.
template <typename Work>
DecodeError import_under_budget(const std::string& label, size_t file_size, Work work) {
  LedgerFigures figures;
  DecodeError answer;
  const auto start = std::chrono::steady_clock::now();
  {
    ImportLedger ledger;
    answer = work();
    figures = ledger.figures();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("  %-34s %8zu bytes  %-13s %9.1f ms  ledger peak %8.1f KiB\n", label.c_str(), file_size,
              answer_name(answer), ms, figures.peak / 1024.0);
  if (allocations_counted()) EXPECT_LE(figures.peak, kImportBudgetBytes) << label;
  return answer;
}

TEST(HostileCorpus, EachFileIsShownOrRefusedWithinTheBudget) {
  const std::vector<fs::path> files = corpus("files");
  ASSERT_GE(files.size(), 7u) << "the corpus was not made";
  for (const fs::path& path : files) {
    const std::vector<uint8_t> file = bytes_of(path);
    for (bool play : {true, false}) {
      DecodedPicture picture;
      const std::string label = path.filename().string() + (play ? " (played)" : " (still)");
      const DecodeError e = import_under_budget(
          label, file.size(), [&] { return decode_picture(file.data(), file.size(), play, picture, kAvatar); });
      EXPECT_TRUE(e == DecodeError::None || e == DecodeError::TooLarge || e == DecodeError::Corrupt ||
                  e == DecodeError::Unsupported || e == DecodeError::Truncated)
          << label << ": " << answer_name(e);
    }
  }
}

TEST(HostileCorpus, EachBitmapDataIsConvertedAndDecodedWithinTheBudget) {
  const std::vector<fs::path> dibs = corpus("dib");
  ASSERT_GE(dibs.size(), 2u) << "the corpus was not made";
  for (const fs::path& path : dibs) {
    const std::vector<uint8_t> data = bytes_of(path);
    ASSERT_GE(data.size(), 2u);
    const DecodeError e = import_under_budget(path.filename().string() + " (bitmap data)", data.size(), [&] {
      std::vector<uint8_t> file;
      const DecodeError converted = bitmap_data_to_file(data.data() + 1, data.size() - 1, data[0] != 0, file);
      if (converted != DecodeError::None) return converted;
      DecodedPicture picture;
      return decode_picture(file.data(), file.size(), false, picture, kAvatar);
    });
    EXPECT_EQ(e, DecodeError::None) << path.filename().string();
  }
}

}  // namespace
}  // namespace kestrune
