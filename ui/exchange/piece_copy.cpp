/*
 * Judges each piece read and sizes the next one, so the total asked for never passes the limit by
 * more than one byte.
 */
#include "ui/exchange/piece_copy.h"

namespace kestrune {

PieceVerdict judge_piece(uint64_t have, uint32_t asked, uint32_t got, uint64_t limit) {
  if (got > asked) return PieceVerdict::Overrun;
  if (got == 0) return PieceVerdict::End;
  // A subtraction, so have + got cannot overflow.
  if (have > limit || uint64_t{got} > limit - have) return PieceVerdict::TooLarge;
  return PieceVerdict::Take;
}

uint32_t next_piece(uint64_t have, uint64_t limit) {
  if (have > limit) return 0;
  const uint64_t room = limit - have + 1;
  return room < kCopyPiece ? static_cast<uint32_t>(room) : kCopyPiece;
}

}  // namespace kestrune
