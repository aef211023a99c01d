// Picture recognition from the first bytes of a file, never from its name.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kestrune {

enum class PictureKind { Unknown, Bmp, Jpeg, Png, Icon, Cursor, Gif, Pcx256, PcxMono };

// The tests run in a fixed order and the first match wins; fewer than 8 bytes is Unknown.
PictureKind recognize_picture(const uint8_t* data, size_t size);

}  // namespace kestrune
