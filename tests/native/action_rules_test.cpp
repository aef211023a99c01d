// Portable parts of the actions: the saved BMP's headers, joining texts, the drop effect
// table, the files-dropped event text and what the save dialog's choice writes.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "actions/action_texts.h"
#include "actions/bmp_file.h"
#include "actions/import_outcome.h"
#include "actions/join_texts.h"
#include "actions/save_as_rules.h"
#include "ui/exchange/drop_rules.h"
#include "ui/exchange/file_limits.h"

namespace kestrune {
namespace {

// Reads four little-endian bytes; the top byte is widened to uint32_t before the shift because a
// byte of 0x80 or more, promoted to int and shifted by 24, would overflow int.
uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

TEST(BmpFile, HeadersForSeveralSizes) {
  // Each row is 3 bytes a pixel rounded up to a multiple of 4: width 3 gives 9, then 12; width 5
  // gives 15, then 16; widths 4 and 952 are already multiples (12 and 2856).
  const struct { int32_t w, h; uint64_t stride; } cases[] = {
      {952, 472, 2856}, {3, 2, 12}, {1, 1, 4}, {5, 7, 16}, {4, 1, 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(bmp_row_stride(static_cast<uint32_t>(c.w)), c.stride) << c.w;
    const uint32_t image = static_cast<uint32_t>(c.stride * c.h);
    // Offsets follow the 40-byte info header: size, width, height, planes, bit count, compression
    // (0, uncompressed), image size, then four zero fields for resolution and colour counts.
    const auto info = bmp_info_header(c.w, c.h, image);
    EXPECT_EQ(u32(&info[0]), 40u);
    EXPECT_EQ(static_cast<int32_t>(u32(&info[4])), c.w);
    EXPECT_EQ(static_cast<int32_t>(u32(&info[8])), c.h);  // positive: bottom row first
    EXPECT_EQ(u16(&info[12]), 1);
    EXPECT_EQ(u16(&info[14]), 24);
    EXPECT_EQ(u32(&info[16]), 0u);
    EXPECT_EQ(u32(&info[20]), image);
    for (size_t at = 24; at < 40; at += 4) EXPECT_EQ(u32(&info[at]), 0u);
    // The first argument covers info header plus pixels; the 14-byte file header is added to it,
    // so the file size is 54 + image and, at 24 bits with no colour table, the pixels start at
    // offset 54.
    const auto file = bmp_file_header(40 + image, 40, 24);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(u32(&file[2]), 54 + image);
    EXPECT_EQ(u32(&file[6]), 0u);
    EXPECT_EQ(u32(&file[10]), 54u);
  }
  // The picture area's file: 952 x 472 pixels, rows of 2856 bytes, 1,348,086 bytes in all.
  const uint32_t area_image = static_cast<uint32_t>(bmp_row_stride(952) * 472);
  // 2856 x 472 = 1,348,032 bytes of rows, plus 14 + 40 header bytes, gives 1,348,086.
  EXPECT_EQ(u32(&bmp_file_header(40 + area_image, 40, 24)[2]), 1348086u);
  // With a colour table (8 bits: 256 entries) the rows start after it.
  EXPECT_EQ(u32(&bmp_file_header(40, 40, 8)[10]), 14u + 40 + 1024);
}

// An empty list and a list of only absent parts both give the empty string rather than failing.
TEST(JoinTexts, AbsentPartsCountAsEmpty) {
  EXPECT_EQ(join_texts({}), "");
  EXPECT_EQ(join_texts({std::nullopt, std::nullopt}), "");
  EXPECT_EQ(join_texts({std::string("a"), std::nullopt, std::string("bc")}), "abc");
}

// join_texts adds no separator of its own: the save name carries the only backslash, so "D:" and
// "D:\tools" both end up with exactly one before the name.
TEST(JoinTexts, SavedPathAndMessageHaveOneBackslash) {
  const std::string name = texts::kSaveFileName;  // \装逼图片.png
  EXPECT_EQ(join_texts({std::string("D:"), name}), "D:\\\xD7\xB0\xB1\xC6\xCD\xBC\xC6\xAC.png");
  EXPECT_EQ(join_texts({std::string("D:\\tools"), name}), "D:\\tools" + name);
  EXPECT_EQ(join_texts({std::nullopt, name}), name);
  EXPECT_EQ(join_texts({std::string(texts::kSavedTo), std::string("D:"), name}),
            std::string(texts::kSavedTo) + "D:" + name);
}

// Control with Shift refuses the drop, Control asks for copy, Shift for move, and no modifier
// takes the first allowed of copy, move and link; an asked-for effect that is not allowed gives
// none, and not-ok always gives none.
TEST(DropRules, EffectTable) {
  constexpr uint32_t all = kDropCopy | kDropMove | kDropLink;
  const struct { bool ok; uint32_t keys, allowed, effect; } cases[] = {
      {false, 0, all, kDropNone},
      {false, kKeyControl, all, kDropNone},
      {true, kKeyControl | kKeyShift, all, kDropNone},
      {true, kKeyControl, all, kDropCopy},
      {true, kKeyControl, kDropMove | kDropLink, kDropNone},
      {true, kKeyShift, all, kDropMove},
      {true, kKeyShift, kDropCopy, kDropNone},
      {true, 0, all, kDropCopy},
      {true, 0, kDropMove | kDropLink, kDropMove},
      {true, 0, kDropLink, kDropLink},
      {true, 0, kDropNone, kDropNone},
      {true, 0x1 /* left button */, kDropCopy, kDropCopy},
  };
  // The streamed values identify which row of the table failed.
  for (const auto& c : cases)
    EXPECT_EQ(drop_effect(c.ok, c.keys, c.allowed), c.effect) << c.ok << " " << c.keys << " " << c.allowed;
}

// One path comes back bare; several are each followed by CRLF, the last included; no paths give an
// empty text.
TEST(DropRules, FilesEventText) {
  EXPECT_EQ(files_event_text({"C:\\a.png"}), "C:\\a.png");
  EXPECT_EQ(files_event_text({"C:\\a.png", "C:\\b.jpg"}), "C:\\a.png\r\nC:\\b.jpg\r\n");
  EXPECT_EQ(files_event_text({}), "");
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// Each failed import says which failure it was; the size message names the real limit.
TEST(ImportOutcomeRules, EveryFailureHasItsOwnMessage) {
  const ImportOutcome failures[] = {ImportOutcome::SeveralFiles, ImportOutcome::Unreadable,
                                    ImportOutcome::FileTooLarge, ImportOutcome::NotAPicture,
                                    ImportOutcome::PictureTooLarge};
  // Duplicate texts collapse in the set, so its size falls below the five outcomes if any two
  // failures share a message.
  std::set<std::string> seen;
  for (ImportOutcome f : failures) {
    const std::string text = import_outcome_text(f);
    // rfind with position 0 only matches at the start, so this is a starts-with test on the shared
    // prefix.
    EXPECT_EQ(text.rfind(std::string(texts::kImportFailed).substr(0, 14), 0), 0u) << "starts with 导入头像失败：";
    EXPECT_NE(text, texts::kImportDone);
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), std::size(failures));
  EXPECT_STREQ(import_outcome_text(ImportOutcome::Shown), texts::kImportDone);
  // Shifting by 20 gives whole mebibytes: were the limit 33,554,432 bytes, the message would have
  // to contain "32 MB".
  const std::string limit = std::to_string(kMaxReadFileSize >> 20) + " MB";
  EXPECT_NE(std::string(import_outcome_text(ImportOutcome::FileTooLarge)).find(limit), std::string::npos);
}

// The name's own extension wins over the file type shown; other names take the type.
TEST(SaveAs, FormatFollowsTheNameThenTheType) {
  // Extensions are matched without regard to case, only in the last path component and only the
  // last one (x.png.bmp is BMP); an unrecognised one such as .jpg, or none, leaves the choice to
  // the file type.
  const struct { const wchar_t* path; unsigned type; SaveFormat want; } cases[] = {
      {L"C:\\a\\b.png", kSaveAsBmpType, SaveFormat::Png},  {L"C:\\a\\b.PNG", kSaveAsBmpType, SaveFormat::Png},
      {L"C:\\a\\b.bmp", kSaveAsPngType, SaveFormat::Bmp},  {L"b.Dib", kSaveAsPngType, SaveFormat::Bmp},
      {L"C:\\a\\b.jpg", kSaveAsBmpType, SaveFormat::Bmp},  {L"C:\\a\\b", kSaveAsPngType, SaveFormat::Png},
      {L"C:\\a.bmp\\b", kSaveAsPngType, SaveFormat::Png},  {L"x.png.bmp", kSaveAsPngType, SaveFormat::Bmp},
      {L"b", 0, SaveFormat::Png},
  };
  // Indexed so a failure names its case number.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(save_format_for(cases[i].path, cases[i].type), cases[i].want) << "case " << i;
}

// The last component is cut off with its separator, except at a drive root, which keeps the
// backslash; a bare name has no folder and gives an empty string.
TEST(SaveAs, FolderOfAPath) {
  EXPECT_EQ(folder_of(L"C:\\Users\\me\\a.png"), L"C:\\Users\\me");
  EXPECT_EQ(folder_of(L"C:\\a.png"), L"C:\\");  // the root keeps its separator
  EXPECT_EQ(folder_of(L"\\\\server\\share\\a.png"), L"\\\\server\\share");
  EXPECT_EQ(folder_of(L"a.png"), L"");
}

}  // namespace
}  // namespace kestrune
