// Which offered format the avatar takes, and the virtual-file lists of browsers and zip folders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/exchange/offered_pictures.h"

namespace kestrune {
namespace {

TEST(OfferedPictures, AFileListGoesAloneThenVirtualFilesPngDibV5Dib) {
  using S = PictureSource;
  struct Case {
    Offered offered;
    std::vector<S> order;
  };
  const Case cases[] = {
      {{true, true, true, true, true}, {S::FileList}},
      {{false, true, true, true, true}, {S::VirtualFile, S::Png, S::DibV5, S::Dib}},
      {{false, false, true, false, true}, {S::Png, S::Dib}},
      {{false, false, false, true, true}, {S::DibV5, S::Dib}},
      {{false, false, false, false, true}, {S::Dib}},
      {{false, false, false, false, false}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(sources_in_order(c.offered), c.order);
}

// A descriptor block: the count, then records of 72 bytes and a name of 260 units.
std::vector<uint8_t> descriptor(bool wide, uint32_t count, const std::vector<std::u16string>& names,
                                const std::vector<uint32_t>& flags, const std::vector<uint32_t>& attributes,
                                const std::vector<uint64_t>& sizes) {
  std::vector<uint8_t> b;
  auto put = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  put(count, 4);
  for (size_t i = 0; i < names.size(); ++i) {
    const size_t start = b.size();
    put(flags[i], 4);
    b.resize(start + 36, 0);
    put(attributes[i], 4);
    b.resize(start + 64, 0);
    put(sizes[i] >> 32, 4);
    put(sizes[i] & 0xFFFFFFFF, 4);
    for (char16_t c : names[i]) put(c, wide ? 2 : 1);
    b.resize(start + 72 + 260 * (wide ? 2 : 1), 0);
  }
  return b;
}

TEST(OfferedPictures, FileGroupDescriptorsBothWays) {
  for (bool wide : {true, false}) {
    const std::u16string photo = wide ? u"\uC0AC\uC9C4.jpg" : u"photo.jpg";
    const auto block = descriptor(wide, 3, {photo, u"folder", u"big.png"}, {0x40, 0x04, 0x44}, {0, 0x10, 0},
                                  {1234, 0, 5ull << 32});
    std::vector<VirtualFile> files;
    ASSERT_TRUE(parse_file_group_descriptor(block.data(), block.size(), wide, files)) << wide;
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, photo);
    EXPECT_TRUE(files[0].size_known);
    EXPECT_EQ(files[0].size, 1234u);
    EXPECT_FALSE(files[0].folder);
    EXPECT_TRUE(files[1].folder);
    EXPECT_FALSE(files[1].size_known);
    EXPECT_EQ(files[2].size, 5ull << 32);
    // A count beyond the records there, and a block cut inside a record: refused.
    auto lying = block;
    lying[0] = 4;
    EXPECT_FALSE(parse_file_group_descriptor(lying.data(), lying.size(), wide, files));
    EXPECT_TRUE(files.empty());
    EXPECT_FALSE(parse_file_group_descriptor(block.data(), block.size() - 1, wide, files));
    EXPECT_FALSE(parse_file_group_descriptor(block.data(), 3, wide, files));
  }
  // A name that fills all 260 units has no terminator: it ends with the record.
  const auto full = descriptor(true, 1, {std::u16string(260, u'a')}, {0}, {0}, {0});
  std::vector<VirtualFile> files;
  ASSERT_TRUE(parse_file_group_descriptor(full.data(), full.size(), true, files));
  EXPECT_EQ(files.at(0).name.size(), 260u);
}

}  // namespace
}  // namespace kestrune
