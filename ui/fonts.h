// Fonts made from stored 60-byte LOGFONTA records.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "ui/win32_handles.h"

namespace kestrune {

// A font from a stored record with character set, precisions, quality and pitch replaced
// (DEFAULT_CHARSET, defaults, PROOF_QUALITY, DEFAULT_PITCH); none when the block is not
// exactly one record long, so that the caller falls back to the default GUI font.
UniqueFont create_font_from_record(const uint8_t* record, size_t size);

inline HFONT default_gui_font() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

}  // namespace kestrune
