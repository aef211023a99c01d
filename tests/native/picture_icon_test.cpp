// Icon and cursor directories: which image is chosen, and entries checked against the file.
#include <gtest/gtest.h>

#include "ui/picture/core/icon_directory.h"

#include "tests/native/picture_reference.h"

namespace kestrune {
namespace {

using namespace test;

TEST(PictureIcon, ChoosesFromRealFiles) {
  struct Case {
    const char* name;
    int entry;  // the directory entry expected
    int32_t width, height;
    uint16_t bpp;
    bool png;
  };
  const Case cases[] = {
      {"icon/mixed.ico", 1, 32, 32, 4, false},       // the 32 x 32, 16-colour image
      {"icon/truecolour.ico", 2, 24, 24, 32, false},  // none qualifies: the last
      {"icon/png-last.ico", 1, 256, 256, 48, true},
  };
  for (const Case& c : cases) {
    const Bytes file = read_file(c.name);
    IconChoice choice;
    ASSERT_EQ(choose_icon_image(file.data(), file.size(), choice), DecodeError::None) << c.name;
    const size_t entry = 6 + 16 * size_t(c.entry);
    EXPECT_EQ(choice.length, size_t(file[entry + 8] | file[entry + 9] << 8)) << c.name;
    EXPECT_EQ(choice.offset, size_t(file[entry + 12] | file[entry + 13] << 8)) << c.name;
    EXPECT_EQ(choice.width, c.width) << c.name;
    EXPECT_EQ(choice.height, c.height) << c.name;
    EXPECT_EQ(choice.bits_per_pixel, c.bpp) << c.name;
    EXPECT_EQ(choice.is_png, c.png) << c.name;
  }
}

// An icon file whose entries all point at one 4-bit bitmap of the given size; entry i
// states i bytes more than the bitmap needs, which tells the entries apart.
struct IconEntry {
  uint8_t width, colours;
};

constexpr size_t kIconImageAt(size_t entries) { return 6 + 16 * entries; }

size_t icon_bitmap_length(int32_t width, int32_t height) {
  const size_t colour = (size_t(width) * 4 + 31) / 32 * 4, mask = (size_t(width) + 31) / 32 * 4;
  return 40 + 16 * 4 + (colour + mask) * size_t(height);
}

Bytes make_icon(const std::vector<IconEntry>& entries, int32_t bmp_width = 8,
                int32_t bmp_height = 8, size_t cut = 0) {
  const size_t image_at = kIconImageAt(entries.size());
  const size_t length = icon_bitmap_length(bmp_width, bmp_height) - cut;
  Bytes b(image_at + length + entries.size(), 0);
  put16(b, 2, 1);
  put16(b, 4, uint16_t(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    b[6 + 16 * i] = entries[i].width;
    b[6 + 16 * i + 2] = entries[i].colours;
    put32(b, 6 + 16 * i + 8, uint32_t(length + i));
    put32(b, 6 + 16 * i + 12, uint32_t(image_at));
  }
  put32(b, image_at, 40);
  put32(b, image_at + 4, uint32_t(bmp_width));
  put32(b, image_at + 8, uint32_t(bmp_height * 2));
  put16(b, image_at + 12, 1);
  put16(b, image_at + 14, 4);
  return b;
}

TEST(PictureIcon, DirectoryChoiceRule) {
  struct Case {
    std::vector<IconEntry> entries;
    int chosen;
  };
  const Case cases[] = {
      {{{32, 16}}, 0},
      {{{16, 16}, {32, 16}, {32, 16}}, 1},  // the first that qualifies
      {{{32, 0}, {32, 15}, {48, 16}}, 2},   // none: the last
      {{{32, 255}, {16, 0}}, 0},
      {{{0, 16}, {16, 16}}, 1},
  };
  for (const Case& c : cases) {
    const Bytes file = make_icon(c.entries);
    IconChoice choice;
    ASSERT_EQ(choose_icon_image(file.data(), file.size(), choice), DecodeError::None);
    EXPECT_EQ(choice.offset, kIconImageAt(c.entries.size()));
    EXPECT_EQ(choice.length, icon_bitmap_length(8, 8) + size_t(c.chosen));
    EXPECT_EQ(choice.width, 8);
    EXPECT_EQ(choice.height, 8);
  }
}

TEST(PictureIcon, EntriesAreCheckedAgainstTheFile) {
  IconChoice choice;
  Bytes file = make_icon({{32, 16}});
  const size_t entry_length = file[14] | file[15] << 8;
  // The image's length reaches one byte past the end of the file.
  put32(file, 14, uint32_t(file.size() - 22 + 1));
  EXPECT_EQ(choose_icon_image(file.data(), file.size(), choice), DecodeError::Truncated);
  put32(file, 14, uint32_t(entry_length));
  put32(file, 18, 0xFFFFFFF0);  // offset + length wraps in 32 bits
  EXPECT_EQ(choose_icon_image(file.data(), file.size(), choice), DecodeError::Truncated);

  // Bitmaps that do not fit the stated length.
  file = make_icon({{32, 16}}, 8, 8, 1);
  EXPECT_EQ(choose_icon_image(file.data(), file.size(), choice), DecodeError::Truncated);
  // A directory that ends early, and one with no entries.
  file = make_icon({{16, 0}, {16, 0}});
  EXPECT_EQ(choose_icon_image(file.data(), 6 + 16 + 8, choice), DecodeError::Truncated);
  put16(file, 4, 0);
  EXPECT_EQ(choose_icon_image(file.data(), file.size(), choice), DecodeError::Corrupt);
  // Sizes from the bitmap header, not the entry: zero or negative fail.
  file = make_icon({{32, 16}}, 0, 8);
  EXPECT_NE(choose_icon_image(file.data(), file.size(), choice), DecodeError::None);
  file = make_icon({{32, 16}}, 8, 8);
  put32(file, 22 + 8, 1);  // a double height of 1 leaves no rows
  EXPECT_NE(choose_icon_image(file.data(), file.size(), choice), DecodeError::None);
}

}  // namespace
}  // namespace kestrune
