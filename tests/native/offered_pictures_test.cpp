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

// The clipboard lists its formats in the order they were put there, each one the system
// makes from another after it: the owner's bitmap data is taken before the system's.
TEST(OfferedPictures, PasteTakesTheOwnersBitmapDataBeforeTheSystemsCopy) {
  using S = PictureSource;
  struct Case {
    const char* what;
    std::vector<S> listed;
    std::vector<S> order;
  };
  const Case cases[] = {
      {"a 32-bit DIB, DIBV5 made from it", {S::Dib, S::DibV5}, {S::Dib, S::DibV5}},
      {"a DIBV5, DIB made from it", {S::DibV5, S::Dib}, {S::DibV5, S::Dib}},
      {"PNG after the DIB", {S::Dib, S::Png, S::DibV5}, {S::Png, S::Dib, S::DibV5}},
      {"a file list goes alone", {S::Dib, S::FileList, S::Png}, {S::FileList}},
      {"a format listed twice", {S::Dib, S::Dib, S::DibV5}, {S::Dib, S::DibV5}},
      {"virtual files are not looked for", {S::VirtualFile, S::DibV5}, {S::DibV5}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(clipboard_sources_in_order(c.listed), c.order) << c.what;
}

// A descriptor block: the count, then records of 72 bytes and a name of 260 units.
std::vector<uint8_t> descriptor(bool wide, uint32_t count, const std::vector<uint32_t>& flags,
                                const std::vector<uint32_t>& attributes, const std::vector<uint64_t>& sizes) {
  std::vector<uint8_t> b;
  auto put = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  put(count, 4);
  for (size_t i = 0; i < flags.size(); ++i) {
    const size_t start = b.size();
    put(flags[i], 4);
    b.resize(start + 36, 0);
    put(attributes[i], 4);
    b.resize(start + 64, 0);
    put(sizes[i] >> 32, 4);
    put(sizes[i] & 0xFFFFFFFF, 4);
    b.resize(start + 72, 'n');  // a name of 260 units, no terminator
    b.resize(start + 72 + 260 * (wide ? 2 : 1), 'n');
  }
  return b;
}

TEST(OfferedPictures, FileGroupDescriptorsBothWays) {
  for (bool wide : {true, false}) {
    const auto block = descriptor(wide, 3, {0x40, 0x04, 0x44}, {0, 0x10, 0}, {1234, 0, 5ull << 32});
    const FileGroupDescriptor list(block.data(), block.size(), wide);
    ASSERT_TRUE(list.whole()) << wide;
    ASSERT_EQ(list.entries_tried(), 3u);
    EXPECT_TRUE(list.entry(0).size_known);
    EXPECT_EQ(list.entry(0).size, 1234u);
    EXPECT_FALSE(list.entry(0).folder);
    EXPECT_TRUE(list.entry(1).folder);
    EXPECT_FALSE(list.entry(1).size_known);
    EXPECT_EQ(list.entry(2).size, 5ull << 32);
    EXPECT_FALSE(list.entry(3).size_known) << "past the entries tried: an empty entry";
    // A count beyond the records there, and a block cut inside a record: refused.
    auto lying = block;
    lying[0] = 4;
    struct Refused {
      const char* what;
      const uint8_t* data;
      size_t size;
    };
    const Refused refused[] = {
        {"count beyond the records", lying.data(), lying.size()},
        {"cut inside the last record", block.data(), block.size() - 1},
        {"cut inside the count", block.data(), 3},
        {"no block", nullptr, 0},
    };
    for (const Refused& r : refused) {
      const FileGroupDescriptor bad(r.data, r.size, wide);
      EXPECT_FALSE(bad.whole()) << r.what;
      EXPECT_EQ(bad.entries_tried(), 0u) << r.what;
    }
  }
}

// A list of thousands of entries (an archive dragged whole; a hostile one states 808,540) is
// tried no further than its first entries, whatever the records after them hold.
TEST(OfferedPictures, ALongListIsTriedOnlyAtItsStart) {
  const uint32_t count = 20000;
  std::vector<uint32_t> flags(kMaxVirtualFilesTried, 0x40), attributes(kMaxVirtualFilesTried, 0);
  std::vector<uint64_t> sizes(kMaxVirtualFilesTried, 10);
  auto block = descriptor(false, count, flags, attributes, sizes);
  block.resize(4 + size_t{count} * 332, 0xEE);
  const FileGroupDescriptor list(block.data(), block.size(), false);
  ASSERT_TRUE(list.whole());
  EXPECT_EQ(list.entries_tried(), kMaxVirtualFilesTried);
  EXPECT_EQ(list.entry(kMaxVirtualFilesTried - 1).size, 10u);
  // Judged whole by its size alone: one record short is refused, as a short list is.
  block.pop_back();
  EXPECT_FALSE(FileGroupDescriptor(block.data(), block.size(), false).whole());
}

}  // namespace
}  // namespace kestrune
