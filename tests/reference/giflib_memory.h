// Feeding giflib (the reference GIF decoder) from bytes in memory.
#pragma once
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

struct GifMemoryInput {
  const std::vector<uint8_t>* bytes;
  size_t pos;
};

// giflib's InputFunc: copies the next n bytes (fewer at the end) from a GifMemoryInput.
inline int read_gif_memory(GifFileType* gif, GifByteType* to, int n) {
  auto* in = static_cast<GifMemoryInput*>(gif->UserData);
  const size_t take = std::min(size_t(n), in->bytes->size() - in->pos);
  std::memcpy(to, in->bytes->data() + in->pos, take);
  in->pos += take;
  return int(take);
}
