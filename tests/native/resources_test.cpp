// Checks the committed resource files byte by byte: the two stored pictures
// are plain 8-bit RGB PNGs of their fixed sizes, and the program icon holds
// its twelve images as bitmaps (never PNG) in the fixed order.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The data path is a compile-time string macro. The resources lie two directories above it, and
// each file name is appended after the trailing slash.
const std::string kResources = KESTRUNE_TEST_DATA "/../../resources/";

// A file that cannot be opened yields an empty vector, because the failed stream gives no
// characters; the size assertions in each test catch that.
std::vector<std::uint8_t> read_file(const std::string& name) {
    std::ifstream in(kResources + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

// PNG stores its lengths and sizes big-endian. Nothing here checks bounds, so callers must first
// make sure at + 3 lies inside d.
std::uint32_t be32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return std::uint32_t(d[at]) << 24 | std::uint32_t(d[at + 1]) << 16 |
           std::uint32_t(d[at + 2]) << 8 | d[at + 3];
}

// Little-endian, as the icon format stores its fields. Returning uint32_t lets le32 shift the
// upper half by 16.
std::uint32_t le16(const std::vector<std::uint8_t>& d, std::size_t at) {
    return std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8;
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return le16(d, at) | le16(d, at + 2) << 16;
}

const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct PictureCase {
    const char* file;
    std::uint32_t width;
    std::uint32_t height;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.file; }

class StoredPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(StoredPicture, IsPlainRgbPngOfItsSize) {
    const PictureCase& c = GetParam();
    const std::vector<std::uint8_t> d = read_file(c.file);
    // The signature, the 25-byte IHDR chunk and a 12-byte empty chunk are the least a PNG can
    // hold. An unreadable file is empty, so it stops here before any index is read.
    ASSERT_GE(d.size(), 8u + 25u + 12u) << c.file << " is missing or too short";
    for (int i = 0; i < 8; ++i) ASSERT_EQ(d[i], kPngSignature[i]) << "signature byte " << i;

    // The first chunk is IHDR, 13 bytes long.
    EXPECT_EQ(be32(d, 8), 13u);
    EXPECT_EQ(std::string(d.begin() + 12, d.begin() + 16), "IHDR");
    EXPECT_EQ(be32(d, 16), c.width);
    EXPECT_EQ(be32(d, 20), c.height);
    // Depth 8 with colour type 2 means three 8-bit samples per pixel, with no palette and no
    // alpha. 0 is the only defined compression and filter method, and interlace 0 means none.
    EXPECT_EQ(d[24], 8) << "bit depth";
    EXPECT_EQ(d[25], 2) << "colour type (RGB without alpha)";
    EXPECT_EQ(d[26], 0) << "compression method";
    EXPECT_EQ(d[27], 0) << "filter method";
    EXPECT_EQ(d[28], 0) << "interlace method";

    // The chunks run exactly to the end of the file, which ends with IEND.
    std::size_t at = 8;
    std::string last;
    // Each chunk adds 12 bytes of length, type and CRC to its data, so at + 12 + length is the
    // next chunk. Example: IHDR at 8 with length 13 moves at to 33.
    while (at + 12 <= d.size()) {
        last.assign(d.begin() + at + 4, d.begin() + at + 8);
        at += 12 + be32(d, at);
    }
    EXPECT_EQ(at, d.size());
    // Only the last whole chunk's type is kept, so IEND must be the final chunk, not merely
    // present.
    EXPECT_EQ(last, "IEND");
}

INSTANTIATE_TEST_SUITE_P(Resources, StoredPicture,
                         ::testing::Values(PictureCase{"background.png", 1029, 588},
                                           PictureCase{"avatar.png", 417, 221}));

struct IconImage {
    std::uint32_t size;
    std::uint32_t bpp;
};

// The icon's images, in the order the file holds them.
const IconImage kIconImages[] = {
    {32, 1}, {48, 4}, {32, 4}, {16, 4}, {48, 8}, {32, 8}, {16, 8},
    {256, 32}, {128, 32}, {48, 32}, {32, 32}, {16, 32},
};

// Bitmap rows round up to whole 32-bit words. Example: 48 px at 4 bpp is 192 bits, or 24 bytes; a
// 16 px 1-bit mask row is 16 bits, padded to 4 bytes.
std::size_t row_bytes(std::uint32_t width, std::uint32_t bpp) {
    return (width * bpp + 31) / 32 * 4;
}

TEST(ProgramIcon, HoldsTwelveBitmapImagesInOrder) {
    const std::vector<std::uint8_t> d = read_file("kestrune.ico");
    const std::size_t count = std::size(kIconImages);
    ASSERT_GE(d.size(), 6 + 16 * count) << "kestrune.ico is missing or too short";
    EXPECT_EQ(le16(d, 0), 0u) << "reserved";
    EXPECT_EQ(le16(d, 2), 1u) << "resource type icon";
    ASSERT_EQ(le16(d, 4), count);

    // Image data must start right after the directory, which is 198 bytes for twelve entries. Each
    // image must then begin where the previous one ended.
    std::size_t expected_offset = 6 + 16 * count;
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const IconImage& want = kIconImages[i];
        const std::size_t entry = 6 + 16 * i;

        // Width and height get one byte each, where 0 stands for 256. size % 256 gives 0 for the
        // 256 image and the size itself otherwise.
        EXPECT_EQ(d[entry], want.size % 256) << "width byte";
        EXPECT_EQ(d[entry + 1], want.size % 256) << "height byte";
        EXPECT_EQ(d[entry + 2], want.bpp < 8 ? 1u << want.bpp : 0u) << "colour count";
        EXPECT_EQ(d[entry + 3], 0) << "reserved";
        EXPECT_EQ(le16(d, entry + 4), 1u) << "planes";
        EXPECT_EQ(le16(d, entry + 6), want.bpp) << "bit count";
        const std::uint32_t length = le32(d, entry + 8);
        const std::uint32_t offset = le32(d, entry + 12);
        EXPECT_EQ(offset, expected_offset) << "images follow one another";
        // These are ASSERTs because the header reads below need offset + 40 bytes inside the file.
        ASSERT_LE(std::size_t(offset) + length, d.size());
        ASSERT_GE(length, 40u);
        expected_offset = std::size_t(offset) + length;

        // Not a PNG image, but a DIB whose header agrees with the entry.
        EXPECT_NE(le32(d, offset), 0x474E5089u) << "stored as PNG";
        EXPECT_EQ(le32(d, offset), 40u) << "BITMAPINFOHEADER size";
        EXPECT_EQ(le32(d, offset + 4), want.size) << "width";
        EXPECT_EQ(le32(d, offset + 8), 2 * want.size) << "height (colour and mask)";
        EXPECT_EQ(le16(d, offset + 12), 1u) << "planes";
        EXPECT_EQ(le16(d, offset + 14), want.bpp) << "bit count";
        EXPECT_EQ(le32(d, offset + 16), 0u) << "uncompressed";

        // Header, colour table, colour bits and mask fill the image exactly.
        const std::size_t colours = want.bpp <= 8 ? std::size_t(1) << want.bpp : 0;
        const std::size_t clr_used = le32(d, offset + 32);
        EXPECT_TRUE(clr_used == 0 || clr_used == colours) << "colours used " << clr_used;
        // Colour rows and the 1-bit AND mask are padded separately, with size rows each. Example:
        // 16 px at 8 bpp gives (16 + 4) * 16 = 320 bytes, so length must be 40 + 1024 + 320 =
        // 1384.
        const std::size_t bits = (row_bytes(want.size, want.bpp) + row_bytes(want.size, 1)) *
                                 want.size;
        EXPECT_EQ(length, 40 + 4 * colours + bits);
    }
    EXPECT_EQ(expected_offset, d.size()) << "nothing after the last image";
}

}  // namespace
