// An import counts everything it allocates against its budget, on its own thread and on
// those it starts (the file's reader, dav1d's): given a budget below what a picture needs,
// the import of a file or of bitmap data ends with the memory message, and with the real
// budget the same picture is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "actions/action_texts.h"
#include "actions/import_outcome.h"
#include "actions/import_job.h"
#include "dib_writer.h"
#include "support/app_window.h"
#include "ui/control_numbers.h"
#include "ui/control_properties.h"
#include "ui/picture/pic_box.h"

using namespace kestrune;

namespace {

std::wstring test_image(const char* name) {
  const std::string path = std::string(KESTRUNE_TEST_DATA) + "/images/" + name;
  return std::wstring(path.begin(), path.end());
}

ImportSource file(const char* name) {
  ImportSource source;
  source.path = test_image(name);
  return source;
}

ImportSource bitmap_data() {
  ImportSource source;
  source.kind = ImportSource::Kind::DibV5;
  const std::vector<uint8_t> dib = test_dib::noise_v5(96, 64);
  source.bytes.assign(dib.begin(), dib.end());
  return source;
}

ImportResult run(ImportSource source, int64_t budget) {
  ImportJob job(std::move(source), DrawTarget{1, 54, 56}, true, nullptr, budget);
  job.wait_until(GetTickCount64() + 20000);
  EXPECT_TRUE(job.done());
  return job.take_result();
}

// What the avatar import says of a result (actions/avatar_import.cpp): the read's answer,
// else the box's.
const char* says(ImportResult result, PicBox& box) {
  if (result.read != ImportOutcome::Shown) return import_outcome_text(result.read);
  switch (box.replace_picture_if_decodable(result.decoded, std::move(result.picture))) {
    case PictureReplacement::Replaced: return texts::kImportDone;
    case PictureReplacement::TooLarge: return texts::kImportPictureTooLarge;
    default: return texts::kImportFailed;
  }
}

}  // namespace

TEST(ImportBudget, PastItAFileOrBitmapDataEndsWithTheMemoryMessage) {
  AppWindow app;
  PicBox* avatar = picture_box(ids::kMainWindow, ids::kPicBox2);
  ASSERT_NE(avatar, nullptr);
  const struct {
    const char* what;
    ImportSource (*source)();
  } cases[] = {
      {"PNG", [] { return file("png/basn6a16.png"); }},
      {"JPEG", [] { return file("jpeg/testimgint.jpg"); }},
      {"WebP", [] { return file("webp/lossless.webp"); }},
      {"AVIF", [] { return file("avif/rgba.avif"); }},
      {"bitmap data", bitmap_data},
  };
  for (const auto& c : cases) {
    // The smaller peak of two runs: the first of a kind may also pay what a library sets up
    // once, and a file's reading overlaps its decoding differently each time.
    const int64_t first_peak = run(c.source(), kImportBudgetBytes).ledger.peak;
    ImportResult whole = run(c.source(), kImportBudgetBytes);
    const int64_t peak = std::min(first_peak, whole.ledger.peak);
    EXPECT_GT(peak, 0) << c.what;
    EXPECT_EQ(whole.ledger.refused, 0) << c.what;
    EXPECT_STREQ(says(std::move(whole), *avatar), texts::kImportDone) << c.what;
    // Short of the peak by half (a file's reader may or may not still hold its piece at the
    // decode's peak), and by almost all of it.
    for (const int64_t budget : {peak / 2, peak / 16}) {
      ImportResult short_of_it = run(c.source(), budget);
      EXPECT_GT(short_of_it.ledger.refused, 0) << c.what << " in " << budget;
      EXPECT_LE(short_of_it.ledger.peak, budget) << c.what;
      EXPECT_EQ(short_of_it.ledger.in_use, 0) << c.what << " in " << budget;  // all given back
      EXPECT_STREQ(says(std::move(short_of_it), *avatar), texts::kImportPictureTooLarge) << c.what << " in " << budget;
    }
  }
}
