// Picture recognition from the first bytes of a file, never from its name.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kestrune {

enum class PictureKind { Unknown, Bmp, Jpeg, Png, Icon, Cursor, Gif, Pcx256, PcxMono, Webp, Avif };

// Fewer first bytes than these are Unknown. The formats known first need no more; WebP's
// header takes 12 and an AVIF file's type box up to kRecognitionWindow.
inline constexpr size_t kRecognitionBytes = 8;

// The most first bytes any format's test looks at. A reader of a file that is still
// arriving waits for this many (or the end) before it asks, and refuses what is left
// unread when none matches.
inline constexpr size_t kRecognitionWindow = 64;

// The tests run in a fixed order and the first match wins.
PictureKind recognize_picture(const uint8_t* data, size_t size);

}  // namespace kestrune
