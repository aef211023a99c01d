/*
 * Concatenates optional texts in order, skipping absent ones.
 */
#include "actions/join_texts.h"

namespace kestrune {

std::string join_texts(std::initializer_list<std::optional<std::string>> parts) {
  size_t size = 0;
  for (const auto& p : parts) size += p ? p->size() : 0;
  std::string joined;
  // Reserved from the first pass, so appending never reallocates.
  joined.reserve(size);
  for (const auto& p : parts)
    if (p) joined += *p;
  return joined;
}

}  // namespace kestrune
