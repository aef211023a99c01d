// What another program's answers are believed for while its bytes are copied on the GUI
// thread: a stream's count of bytes read, and a file list's block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ui/exchange/drop_files_block.h"
#include "ui/exchange/file_limits.h"
#include "ui/exchange/piece_copy.h"

namespace kestrune {
namespace {

TEST(DataCopyRules, AStreamsCountIsBelievedOnlyWithinWhatWasAskedAndTheLimit) {
  constexpr uint64_t kLimit = kMaxReadFileSize;
  struct Case {
    const char* what;
    uint64_t have;
    uint32_t asked, got;
    PieceVerdict verdict;
  };
  const Case cases[] = {
      {"a whole piece", 0, kCopyPiece, kCopyPiece, PieceVerdict::Take},
      {"fewer than asked", 5, kCopyPiece, 7, PieceVerdict::Take},
      {"nothing: the end", 100, kCopyPiece, 0, PieceVerdict::End},
      {"one more than asked", 0, 64, 65, PieceVerdict::Overrun},
      {"a count that would wrap a 32-bit sum", kLimit - 10, 11, 0xFFFFFFF8u, PieceVerdict::Overrun},
      {"exactly up to the limit", kLimit - 10, 11, 10, PieceVerdict::Take},
      {"one byte past the limit", kLimit - 10, 11, 11, PieceVerdict::TooLarge},
      {"any byte once at the limit", kLimit, 1, 1, PieceVerdict::TooLarge},
  };
  for (const Case& c : cases) EXPECT_EQ(judge_piece(c.have, c.asked, c.got, kLimit), c.verdict) << c.what;
  // A reader that claims the most a ULONG holds, asked for as much (a 64-bit sum keeps it).
  EXPECT_EQ(judge_piece(kLimit - 1, 0xFFFFFFFFu, 0xFFFFFFFFu, kLimit), PieceVerdict::TooLarge);
}

TEST(DataCopyRules, PiecesStopOneBytePastTheLimit) {
  constexpr uint64_t kLimit = kMaxReadFileSize;
  EXPECT_EQ(next_piece(0, kLimit), kCopyPiece);
  EXPECT_EQ(next_piece(kLimit - kCopyPiece, kLimit), kCopyPiece);
  EXPECT_EQ(next_piece(kLimit - 3, kLimit), 4u);
  EXPECT_EQ(next_piece(kLimit, kLimit), 1u) << "the byte that tells a larger stream apart";
  EXPECT_EQ(next_piece(kLimit + 1, kLimit), 0u);
  // Read as the copy reads, a stream of the limit's size ends at it and a larger one is
  // refused, whatever the pieces come in.
  for (uint64_t stream_size : {kLimit, kLimit + 1, kLimit + kCopyPiece}) {
    uint64_t have = 0;
    PieceVerdict verdict = PieceVerdict::Take;
    while (verdict == PieceVerdict::Take) {
      const uint32_t ask = next_piece(have, kLimit);
      const uint32_t got = static_cast<uint32_t>(std::min<uint64_t>(ask, stream_size - have));
      verdict = judge_piece(have, ask, got, kLimit);
      if (verdict == PieceVerdict::Take) have += got;
    }
    EXPECT_EQ(verdict, stream_size == kLimit ? PieceVerdict::End : PieceVerdict::TooLarge) << stream_size;
    EXPECT_LE(have, kLimit);
  }
}

// A DROPFILES block: the header (the names' offset as stated, point, non-client flag, wide
// flag), the names from byte `placed_at` (each with its NUL), then whatever `tail` is.
std::vector<uint8_t> drop_files(uint32_t stated_at, uint32_t placed_at, bool wide, const std::vector<std::string>& names,
                                const std::string& tail) {
  std::vector<uint8_t> b(placed_at, 0);
  std::memcpy(b.data(), &stated_at, 4);
  b[16] = wide ? 1 : 0;
  auto put = [&](const std::string& s) {
    for (char c : s) {
      b.push_back(uint8_t(c));
      if (wide) b.push_back(0);
    }
  };
  for (const std::string& n : names) put(n + std::string(1, '\0'));
  put(tail);
  return b;
}

TEST(DataCopyRules, AFileListMustEndInsideItsBlock) {
  const std::string end(1, '\0');
  const std::vector<std::string> two = {"C:\\a.png", "C:\\b.png"}, one = {"C:\\a.png"};
  auto cut = [](std::vector<uint8_t> b) {
    b.pop_back();
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    bool whole;
    uint32_t names;
  };
  const Case cases[] = {
      {"two ANSI names", drop_files(20, 20, false, two, end), true, 2},
      {"two UTF-16 names", drop_files(20, 20, true, two, end), true, 2},
      {"names further on", drop_files(40, 40, true, one, end), true, 1},
      {"an empty list", drop_files(20, 20, false, {}, end), true, 0},
      {"no empty name at the end", drop_files(20, 20, false, one, ""), false, 0},
      {"a name without its NUL", drop_files(20, 20, true, {}, "C:\\a.png"), false, 0},
      {"UTF-16 cut inside the last unit", cut(drop_files(20, 20, true, one, end)), false, 0},
      {"names stated past the block", drop_files(200, 20, false, one, end), false, 0},
      {"names stated inside the header", drop_files(8, 20, false, one, end), false, 0},
      {"a header cut short", std::vector<uint8_t>(19, 0), false, 0},
      // Only the names asked for are read: the list may run on past them.
      {"more names than are read", drop_files(20, 20, false, std::vector<std::string>(kMaxListedFiles + 5, "a"), end),
       true, kMaxListedFiles},
      {"more names than are read, the block cut after them",
       drop_files(20, 20, true, std::vector<std::string>(kMaxListedFiles + 2, "a"), ""), true, kMaxListedFiles},
      {"cut just inside the names read",
       cut(drop_files(20, 20, false, std::vector<std::string>(kMaxListedFiles, "a"), "")), false, 0},
  };
  for (const Case& c : cases) {
    const DropFilesList list = read_drop_files_block(c.block.data(), c.block.size());
    EXPECT_EQ(list.whole, c.whole) << c.what;
    EXPECT_EQ(list.names, c.names) << c.what;
  }
}

}  // namespace
}  // namespace kestrune
