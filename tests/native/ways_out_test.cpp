// The picture on its ways out: the formats a copy or a drag offers and their order, the
// virtual file's descriptor byte for byte (and read back by the program's own reader), the
// DIB and PNG made from the saved BMP, and the keys and pointer moves that start them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "actions/bmp_file.h"
#include "actions/outgoing_forms.h"
#include "ui/exchange/offered_pictures.h"
#include "ui/exchange/outgoing_picture.h"
#include "ui/keyboard_rules.h"
#include "ui/picture/core/png_decoder.h"
#include "ui/pointer_rules.h"

namespace kestrune {
namespace {

uint32_t le32(const ByteSet& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

const std::u16string kPictureName = u"\u88C5\u903C\u56FE\u7247.png";  // 装逼图片.png

TEST(WaysOut, ThePictureBeforeTheFile) {
  const std::array<OutgoingFormat, 4> expected = {OutgoingFormat::Png, OutgoingFormat::Dib,
                                                  OutgoingFormat::FileDescriptor, OutgoingFormat::FileContents};
  EXPECT_EQ(kOutgoingOrder, expected);
}

TEST(WaysOut, FileGroupDescriptorBytes) {
  const ByteSet block = file_group_descriptor_w(kPictureName, 80083);
  ASSERT_EQ(block.size(), 596u);  // the count and one FILEDESCRIPTORW
  EXPECT_EQ(le32(block, 0), 1u);
  EXPECT_EQ(le32(block, 4), 0x4044u);  // FD_ATTRIBUTES | FD_FILESIZE | FD_PROGRESSUI
  EXPECT_EQ(le32(block, 4 + 36), 0x80u);  // FILE_ATTRIBUTE_NORMAL
  EXPECT_EQ(le32(block, 4 + 64), 0u);     // size, high half
  EXPECT_EQ(le32(block, 4 + 68), 80083u); // size, low half
  // The name in UTF-16LE from byte 76, then zeros to the end (creation times and the rest
  // are unset: the flags say so).
  const uint8_t name[] = {0xC5, 0x88, 0x3C, 0x90, 0xFE, 0x56, 0x47, 0x72, '.', 0, 'p', 0, 'n', 0, 'g', 0};
  EXPECT_EQ(std::memcmp(block.data() + 76, name, sizeof name), 0);
  for (size_t i = 0; i < block.size(); ++i) {
    const bool field = i < 8 || (i >= 40 && i < 44) || (i >= 72 && i < 76) || (i >= 76 && i < 76 + sizeof name);
    if (!field) {
      EXPECT_EQ(block[i], 0) << "byte " << i;
    }
  }
}

TEST(WaysOut, DescriptorsReadBackAndTheirLimits) {
  struct Case {
    std::u16string name;
    uint64_t size;
    bool made;
  };
  const Case cases[] = {
      {kPictureName, 80083, true},
      {u"a", 0, true},
      {u"big.png", (5ull << 32) + 7, true},  // both halves of the size
      {std::u16string(259, u'x'), 1, true},  // the longest name, its terminator still fits
      {std::u16string(260, u'x'), 1, false},
      {u"", 1, false},
      {std::u16string(u"a\0b", 3), 1, false},
  };
  for (const Case& c : cases) {
    const ByteSet block = file_group_descriptor_w(c.name, c.size);
    EXPECT_EQ(!block.empty(), c.made) << c.name.size();
    if (block.empty()) continue;
    // Read back by the program's own reader; the name where the record keeps it (after the
    // count, at byte 72 of the record), terminated.
    const FileGroupDescriptor list(block.data(), block.size(), true);
    ASSERT_TRUE(list.whole());
    ASSERT_EQ(list.entries_tried(), 1u);
    const VirtualFile file = list.entry(0);
    EXPECT_TRUE(file.size_known);
    EXPECT_EQ(file.size, c.size);
    EXPECT_FALSE(file.folder);
    std::u16string name;
    for (size_t at = 4 + 72; at + 1 < block.size() && (block[at] | block[at + 1]); at += 2)
      name += char16_t(block[at] | block[at + 1] << 8);
    EXPECT_EQ(name, c.name);
  }
}

// A BMP laid out as the snapshot writes it: 14 + 40 header bytes, bottom-up rows, a pattern
// that shows a swapped channel, a flipped row or a dropped padding byte.
std::vector<uint8_t> snapshot_bmp(int32_t width, int32_t height) {
  const uint64_t stride = bmp_row_stride(uint32_t(width));
  const uint32_t image = uint32_t(stride * height);
  const auto info = bmp_info_header(width, height, image);
  const auto file = bmp_file_header(uint32_t(kBmpInfoHeaderSize + image), kBmpInfoHeaderSize, 24);
  std::vector<uint8_t> bmp(file.begin(), file.end());
  bmp.insert(bmp.end(), info.begin(), info.end());
  for (int32_t row = 0; row < height; ++row) {
    const int32_t y = height - 1 - row;  // bottom row first
    for (int32_t x = 0; x < width; ++x)
      bmp.insert(bmp.end(), {uint8_t(x * 7 + y), uint8_t(x ^ (y * 3)), uint8_t(y * 11 + 5)});
    bmp.resize(bmp.size() + size_t(stride - 3 * uint64_t(width)), 0xEE);  // padding that must not leak
  }
  return bmp;
}

TEST(WaysOut, TheDibIsTheSavedFileAfterItsHeaderAndThePngHasItsPixels) {
  for (const auto& [width, height] : {std::pair{952, 472}, std::pair{1, 1}, std::pair{3, 5}, std::pair{13, 2}}) {
    const std::vector<uint8_t> bmp = snapshot_bmp(width, height);
    OutgoingPicture out;
    ASSERT_EQ(outgoing_forms(bmp.data(), bmp.size(), kPictureName, out), OutgoingForms::Done) << width;
    EXPECT_TRUE(out.dib.size() == bmp.size() - 14 && std::memcmp(out.dib.data(), bmp.data() + 14, out.dib.size()) == 0)
        << width << "x" << height;
    EXPECT_EQ(out.file_name, kPictureName);
    Image decoded;
    ASSERT_EQ(decode_png(out.png.data(), out.png.size(), decoded), DecodeError::None) << width;
    ASSERT_EQ(decoded.width, width);
    ASSERT_EQ(decoded.height, height);
    int differing = 0;
    const size_t stride = size_t(bmp_row_stride(uint32_t(width)));
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t* want = bmp.data() + 54 + size_t(height - 1 - y) * stride + 3 * size_t(x);
        const uint8_t* got = decoded.row(y) + 4 * size_t(x);
        differing += std::memcmp(want, got, 3) != 0 || got[3] != 0xFF;
      }
    EXPECT_EQ(differing, 0) << width << "x" << height;
  }
}

TEST(WaysOut, OnlyASnapshotLikeBmpIsCut) {
  const std::vector<uint8_t> good = snapshot_bmp(4, 3);
  std::vector<uint8_t> gap = good;  // rows 4 bytes further on: a DIB cut from it would be wrong
  gap.insert(gap.begin() + 54, 4, 0);
  gap[10] = 58;
  std::vector<uint8_t> eight_bit = good;
  eight_bit[28] = 8;
  std::vector<uint8_t> cut_short(good.begin(), good.end() - 1);
  std::vector<uint8_t> not_bmp(good.size(), 0);
  for (const std::vector<uint8_t>* bytes : {&gap, &eight_bit, &cut_short, &not_bmp}) {
    OutgoingPicture out;
    out.png.assign(3, 1);
    EXPECT_EQ(outgoing_forms(bytes->data(), bytes->size(), kPictureName, out), OutgoingForms::NotASnapshot);
    EXPECT_TRUE(out.dib.empty() && out.png.empty() && out.file_name.empty());
  }
  OutgoingPicture out;
  EXPECT_EQ(outgoing_forms(nullptr, 0, kPictureName, out), OutgoingForms::NotASnapshot);
}

TEST(WaysOut, ClipboardKeys) {
  constexpr unsigned kA = 0x41;
  using K = ClipboardKeys;
  struct Case {
    unsigned key;
    bool ctrl, shift, alt;
    K expected;
  };
  const Case cases[] = {
      {kKeyC, true, false, false, K::Copy},        {kKeyInsert, true, false, false, K::Copy},
      {kKeyV, true, false, false, K::Paste},       {kKeyInsert, false, true, false, K::Paste},
      {kKeyC, false, false, false, K::None},       {kKeyV, false, false, false, K::None},
      {kKeyInsert, false, false, false, K::None},  {kKeyC, true, true, false, K::None},
      {kKeyV, true, true, false, K::None},         {kKeyInsert, true, true, false, K::None},
      {kKeyC, true, false, true, K::None},         {kKeyInsert, false, true, true, K::None},
      {kKeyC, false, true, false, K::None},        {kA, true, false, false, K::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(clipboard_keys(c.key, c.ctrl, c.shift, c.alt), c.expected)
        << c.key << " ctrl " << c.ctrl << " shift " << c.shift << " alt " << c.alt;
}

TEST(WaysOut, CopyTakesThePictureUnlessAnEntryBoxHasTextSelected) {
  EXPECT_TRUE(copy_goes_to_picture(false, false));
  EXPECT_TRUE(copy_goes_to_picture(true, false));
  EXPECT_FALSE(copy_goes_to_picture(true, true));
}

TEST(WaysOut, ADragBeginsPastTheThresholdOnEitherSide) {
  struct Case {
    int dx, dy;
    bool drag;
  };
  // A threshold of 4 and 3 pixels (the system's default is 4 on both sides).
  const Case cases[] = {{0, 0, false},  {4, 0, false}, {-4, 3, false}, {5, 0, true},  {-5, 0, true},
                        {0, 4, true},   {0, -4, true}, {4, -3, false}, {100, 0, true}};
  for (const Case& c : cases) EXPECT_EQ(moved_past_drag_threshold(c.dx, c.dy, 4, 3), c.drag) << c.dx << "," << c.dy;
}

}  // namespace
}  // namespace kestrune
