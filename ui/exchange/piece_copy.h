// Copying bytes that another program hands over (global memory, a stream) while it waits on
// the GUI thread: a piece at a time, never past the file limit, and given up at a deadline.
// Portable: what a reader's answers are believed for.
#pragma once
#include <cstdint>

namespace kestrune {

// The most bytes copied or asked of a stream at once, between two looks at the deadline.
inline constexpr uint32_t kCopyPiece = 1u << 20;

// How long the copying for one drop or paste may take in all: the drag source or the
// clipboard's owner waits. Global memory of the largest size taken is copied here in a
// fraction of it, and a stream of that size comes over from another process in it even
// under Wine (about 35 MB/s); a stream that trickles is given up.
inline constexpr uint32_t kCopyDeadlineMs = 10000;

enum class PieceVerdict {
  Take,      // the piece counts: `have + got` bytes now
  End,       // nothing more came
  Overrun,   // the reader says it gave more than it was asked for: nothing it gave is believed
  TooLarge,  // the bytes would go past the limit
};

// A read that was asked for `asked` bytes after `have` and says it gave `got` (the sum in
// 64 bits: no count a reader reports wraps it).
PieceVerdict judge_piece(uint64_t have, uint32_t asked, uint32_t got, uint64_t limit);

// How many bytes to ask for after `have`: a piece, or fewer so as to ask for no more than one
// byte past `limit` (that byte tells a stream of exactly the limit from a larger one).
// 0 when `have` is past the limit already.
uint32_t next_piece(uint64_t have, uint64_t limit);

}  // namespace kestrune
