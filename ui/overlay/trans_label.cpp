/*
 * Implements the overlay label as a transparent child window whose settings live in settings_ and
 * are read and written by property number. paint draws the window text from those settings. Each
 * setting handled here, and each move, calls repaint_beneath so that what lies beneath is redrawn
 * before the new text. Hit-testing passes the pointer through to the window underneath.
 */
#include "ui/overlay/trans_label.h"

#include <string>

#include "ui/font_record.h"
#include "ui/fonts.h"
#include "ui/overlay/repaint_beneath.h"
#include "ui/control_numbers.h"

namespace kestrune {

namespace {
constexpr char kClassName[] = "Kestrune.TransLabel";
}

TransLabel::TransLabel(const ControlSpec& row) : Control(row) {
  // A null text in the row becomes an empty string, since std::string cannot be built from null.
  settings_.text = row.text ? row.text : "";
  settings_.colour = row.text_colour;
  const FontRecord record = make_font_record(row.font_height, row.font_weight);
  // The font is kept as the raw bytes of the record, so it can be handed out and replaced as a
  // ByteSet property.
  settings_.font.assign(record.begin(), record.end());
}

bool TransLabel::create(HWND parent, int child_id) {
  // The null brush: erasing paints nothing, so what lies beneath shows around the text.
  if (!register_class(kClassName, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                      static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))))
    return false;
  return create_window(WS_EX_TRANSPARENT, kClassName, settings_.text.c_str(), WS_CLIPSIBLINGS,
                       parent, child_id);
}

PropertyValue TransLabel::get_property(int property) const {
  switch (property) {
    case props::kText: return settings_.text;
    case props::kLabelEffect: return settings_.effect;
    case props::kLabelFont: return ByteSet(settings_.font);
    case props::kLabelColour: return static_cast<int32_t>(settings_.colour);
    case props::kLabelAlign: return settings_.align;
    case props::kLabelWordWrap: return settings_.word_wrap;
    case props::kLabelVAlign: return settings_.valign;
    default: return Control::get_property(property);
  }
}

void TransLabel::set_property(int property, PropertyValue value) {
  switch (property) {
    case props::kText:
      settings_.text = as_text(value);
      // The window text is set as well, because paint draws the window text, not settings_.text.
      SetWindowTextA(hwnd_, settings_.text.c_str());
      break;
    case props::kLabelEffect: settings_.effect = clamp_effect(as_int(value)); break;
    case props::kLabelFont:
      // Any value that is not a ByteSet clears the record, leaving the default GUI font.
      if (auto* bytes = std::get_if<ByteSet>(&value)) settings_.font = std::move(*bytes);
      else settings_.font.clear();
      break;
    case props::kLabelColour: settings_.colour = static_cast<uint32_t>(as_int(value)); break;
    case props::kLabelAlign: settings_.align = clamp_alignment(as_int(value)); break;
    // Stored unclamped; label_draw_flags wraps only for exactly 1.
    case props::kLabelWordWrap: settings_.word_wrap = as_int(value); break;
    case props::kLabelVAlign: settings_.valign = clamp_alignment(as_int(value)); break;
    default: Control::set_property(property, std::move(value)); return;
  }
  // Every setting handled above repaints beneath, including effect and colour, which the window
  // itself never sees.
  repaint_beneath(hwnd_);
}

LRESULT TransLabel::handle_message(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_MOVE:
      // After a move, the label repaints what now lies beneath it and then itself.
      repaint_beneath(hwnd_);
      return 0;
    case WM_NCHITTEST:
      // The text is part of what lies beneath: the pointer acts on the window under it (a
      // press on the picture area's text drags the picture, a right-click opens its menu).
      return HTTRANSPARENT;
    default:
      return default_handling(msg, wp, lp);
  }
}

void TransLabel::paint() {
  PaintDc dc(hwnd_);
  RECT r;
  GetClientRect(hwnd_, &r);
  // The window text is what is drawn.
  const int length = GetWindowTextLengthA(hwnd_);
  if (length <= 0) return;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  // The buffer leaves room for the terminator; the size is cut to what GetWindowTextA copied,
  // which may be less if the text changed in between.
  text.resize(static_cast<size_t>(GetWindowTextA(hwnd_, text.data(), length + 1)));
  if (text.empty()) return;

  UniqueFont font = create_font_from_record(settings_.font.data(), settings_.font.size());
  SelectGuard select(dc.get(), font ? font.get() : default_gui_font());
  SetBkMode(dc.get(), TRANSPARENT);
  const UINT flags = label_draw_flags(settings_);
  const int n = static_cast<int>(text.size());
  const EffectCopy copy = label_effect_copy(settings_.effect);
  // For Shadow, the black copy is drawn 2 pixels right and down and the text stays in place. For
  // Engraved, the white copy sits 1,1 off. For Embossed, the copy stays and the text moves 1,1.
  if (copy.present) {
    RECT moved = r;
    OffsetRect(&moved, copy.copy_dx, copy.copy_dy);
    SetTextColor(dc.get(), copy.colour);
    DrawTextA(dc.get(), text.data(), n, &moved, flags);
  }
  // For Plain, every offset is zero, so the text is drawn once at the client rectangle.
  OffsetRect(&r, copy.text_dx, copy.text_dy);
  SetTextColor(dc.get(), settings_.colour);
  DrawTextA(dc.get(), text.data(), n, &r, flags);
}

}  // namespace kestrune
