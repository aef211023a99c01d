// Recognising a picture format from its first bytes.
#include <gtest/gtest.h>

#include "ui/picture/core/recognize.h"

#include "tests/native/picture_reference.h"

namespace kestrune {
namespace {

using namespace test;

// Heads of eight bytes or more are classified by the first matching rule. ICO needs type 1 and CUR
// type 2 at byte 2, each with a nonzero count at bytes 4-5; type 3 is unknown. GIF is only 87a or
// 89a. PCX needs 0x0A and encoding 1, with either version 5 or 0 at 8 bits, or version 3 at 1 bit.
// Seven bytes are too few even with a BMP signature.
TEST(PictureRecognition, FirstMatchingRowOfTheTableWins) {
  struct Case {
    Bytes head;
    PictureKind kind;
  };
  const Case cases[] = {
      {{'B', 'M', 0, 0, 0, 0, 0, 0}, PictureKind::Bmp},
      {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0}, PictureKind::Jpeg},
      {{0x89, 'P', 'N', 'G', 0, 0, 0, 0}, PictureKind::Png},  // only 4 bytes are tested
      {{0, 0, 1, 0, 1, 0, 0, 0}, PictureKind::Icon},
      {{0, 0, 1, 0, 0, 0, 0, 0}, PictureKind::Unknown},  // no images
      {{0, 0, 2, 0, 0xFF, 0xFF, 0, 0}, PictureKind::Cursor},
      {{0, 0, 3, 0, 1, 0, 0, 0}, PictureKind::Unknown},
      {{'G', 'I', 'F', '8', '7', 'a', 0, 0}, PictureKind::Gif},
      {{'G', 'I', 'F', '8', '9', 'a', 0, 0}, PictureKind::Gif},
      {{'G', 'I', 'F', '8', '8', 'a', 0, 0}, PictureKind::Unknown},
      {{'G', 'I', 'F', '8', '9', 'b', 0, 0}, PictureKind::Unknown},
      {{0x0A, 5, 1, 8, 0, 0, 0, 0}, PictureKind::Pcx256},
      {{0x0A, 0, 1, 8, 0, 0, 0, 0}, PictureKind::Pcx256},
      {{0x0A, 6, 1, 8, 0, 0, 0, 0}, PictureKind::Unknown},
      {{0x0A, 5, 0, 8, 0, 0, 0, 0}, PictureKind::Unknown},
      {{0x0A, 3, 1, 1, 0, 0, 0, 0}, PictureKind::PcxMono},
      {{0x0A, 5, 1, 1, 0, 0, 0, 0}, PictureKind::Unknown},  // monochrome only as version 3
      {{0x0A, 3, 1, 4, 0, 0, 0, 0}, PictureKind::Unknown},
      {{'B', 'M', 0, 0, 0, 0, 0}, PictureKind::Unknown},  // 7 bytes
      {{}, PictureKind::Unknown},
      {{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, PictureKind::Unknown},
  };
  // The cases have no names, so a failure prints the head's size and first byte, or -1 for an
  // empty head.
  for (const Case& c : cases)
    EXPECT_EQ(recognize_picture(c.head.data(), c.head.size()), c.kind)
        << "case with " << c.head.size() << " bytes, first " << (c.head.empty() ? -1 : c.head[0]);
}

// Whole files from the test data, one per kind; mono.pcx must come out as PcxMono, not Pcx256.
TEST(PictureRecognition, RealFiles) {
  const std::pair<const char*, PictureKind> cases[] = {
      {"bmp/bpp8.bmp", PictureKind::Bmp},          {"jpeg/testorig.jpg", PictureKind::Jpeg},
      {"png/basn2c08.png", PictureKind::Png},       {"icon/mixed.ico", PictureKind::Icon},
      {"gif/treescap.gif", PictureKind::Gif},       {"pcx/colour256.pcx", PictureKind::Pcx256},
      {"pcx/mono.pcx", PictureKind::PcxMono},
  };
  for (const auto& [name, kind] : cases) {
    const Bytes file = read_file(name);
    EXPECT_EQ(recognize_picture(file.data(), file.size()), kind) << name;
  }
}

}  // namespace
}  // namespace kestrune
