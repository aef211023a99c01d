// What a picture box shows: the file's bytes, decoded, with a system icon for icon and
// cursor files. Made in one piece, so a box swaps its picture only for a whole new one.
#pragma once
#include "ui/picture/core/byte_stream.h"
#include "ui/picture/core/picture_decoder.h"
#include "ui/picture/core/still_preparation.h"
#include "ui/property_value.h"
#include "ui/win32_handles.h"

namespace kestrune {

struct Picture {
  ByteSet bytes;           // the file as given: what the box gives back when asked
  DecodedPicture decoded;  // kind Unknown when the bytes are not a picture
  UniqueIcon icon;         // icon and cursor files (not their PNG images)
  // The still as the box draws it in `ready_for`, made where the picture was decoded
  // (still_preparation.h); empty when there was nothing to make ready.
  ReadyStill ready;
  DrawTarget ready_for;

  bool shown() const { return decoded.kind != PictureKind::Unknown; }
};

// Decodes `bytes` for drawing in `target` into a picture that keeps them, a still made ready
// for the target too. On failure the picture keeps the bytes but shows nothing, and the
// error says why.
DecodeError make_picture(ByteSet bytes, bool play_animation, const DrawTarget& target, Picture& out);

// The same from bytes still arriving: a JPEG is decoded as they come, any other picture
// once they are all there. Unreadable when the stream could not be read to its end.
DecodeError make_picture(ByteStream& stream, bool play_animation, const DrawTarget& target, Picture& out);

// A picture stored in the program's resources (RCDATA), as bytes; empty when missing.
ByteSet stored_picture_bytes(const char* name);

}  // namespace kestrune
