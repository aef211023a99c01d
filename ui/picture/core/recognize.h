// Picture recognition from the first bytes of a file, never from its name.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kestrune {

enum class PictureKind { Unknown, Bmp, Jpeg, Png, Icon, Cursor, Gif, Pcx256, PcxMono };

// How many of the first bytes recognition looks at; fewer than these is Unknown. A reader
// of a file that is still arriving waits for this many (or the end) before it asks.
inline constexpr size_t kRecognitionBytes = 8;

// The tests run in a fixed order and the first match wins.
PictureKind recognize_picture(const uint8_t* data, size_t size);

}  // namespace kestrune
