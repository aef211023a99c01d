/*
 * Chooses a drop effect from the modifier keys and the effects the source allows, and joins
 * dropped paths into the event's text.
 */
#include "ui/exchange/drop_rules.h"

namespace kestrune {

uint32_t drop_effect(bool acceptable, uint32_t key_state, uint32_t allowed) {
  if (!acceptable) return kDropNone;
  const bool ctrl = key_state & kKeyControl, shift = key_state & kKeyShift;
  if (ctrl && shift) return kDropNone;
  if (ctrl) return (allowed & kDropCopy) ? kDropCopy : kDropNone;
  if (shift) return (allowed & kDropMove) ? kDropMove : kDropNone;
  // With no modifier key, copy comes first, then move, then link; for example, allowed move and
  // link gives move.
  for (uint32_t effect : {kDropCopy, kDropMove, kDropLink})
    if (allowed & effect) return effect;
  return kDropNone;
}

std::string files_event_text(const std::vector<std::string>& paths) {
  // A single path comes without a line break; several paths each end in CR LF, and no paths give
  // an empty text.
  if (paths.size() == 1) return paths.front();
  std::string text;
  for (const std::string& p : paths) {
    text += p;
    text += "\r\n";
  }
  return text;
}

}  // namespace kestrune
