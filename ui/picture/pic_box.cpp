/*
 * A picture box control. It takes a prepared picture or decodes its stored bytes when created, and
 * keeps the bytes, the decoded picture, a player thread for animations and a painted bitmap cache
 * that is dropped whenever the picture, background, mode or border changes. Property reads and
 * writes map onto these fields. Mouse messages become double-click, drag and context-menu
 * callbacks, and a press turns into a drag only after the pointer passes the system's drag
 * distance.
 */
#include "ui/picture/pic_box.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/picture/prepared_pictures.h"
#include "ui/control_numbers.h"
#include "ui/pointer_rules.h"

namespace kestrune {

namespace {

constexpr char kClassName[] = "Kestrune.PicBox";

// The button-face value is resolved through GetSysColor at each call; any other value is used as a
// COLORREF as it is.
COLORREF colour_in_effect(uint32_t value) {
  return value == kButtonFaceColour ? GetSysColor(COLOR_BTNFACE) : static_cast<COLORREF>(value);
}

}  // namespace

PicBox::PicBox(const ControlSpec& row)
    : Control(row),
      background_value_(kButtonFaceColour),
      background_(colour_in_effect(kButtonFaceColour)),
      mode_(row.display_mode) {}

PicBox::~PicBox() { discard_picture(); }

bool PicBox::create(HWND parent, int child_id) {
  if (!register_class(kClassName, CS_DBLCLKS, nullptr)) return false;
  // No WS_CLIPCHILDREN: the box paints under its overlay labels.
  if (!create_window(0, kClassName, "", WS_CLIPSIBLINGS, parent, child_id)) return false;
  Picture prepared;
  // The window exists by now, so draw_target() carries the real client size for the prepared
  // picture's match or the fresh decode.
  if (take_prepared_picture(row_.picture, draw_target(), animate_, prepared)) adopt(std::move(prepared));
  else set_picture(stored_picture_bytes(row_.picture));
  return true;
}

// The cache is dropped because it holds the old picture's pixels.
void PicBox::discard_picture() {
  if (player_) player_->stop();  // the thread ends before the animation's bytes go
  player_.reset();
  picture_ = Picture();
  invalidate_cache();
}

// The player is given a pointer into picture_.bytes. That pointer stays valid until the next
// discard_picture(), which stops the player before picture_ is reset. FALSE skips erasing, since
// the paint fills the background itself.
void PicBox::adopt(Picture picture) {
  discard_picture();
  picture_ = std::move(picture);
  if (picture_.decoded.animated)
    player_ = std::make_unique<AnimationPlayer>(hwnd_, picture_.decoded.kind, picture_.bytes.data(), picture_.bytes.size(),
                                                background_, mode_);
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

// The decode result is not looked at here. Whatever make_picture leaves in `picture` is adopted,
// unlike in replace_picture_if_decodable.
void PicBox::set_picture(ByteSet bytes) {
  discard_picture();
  Picture picture;
  make_picture(std::move(bytes), animate_, draw_target(), picture);
  adopt(std::move(picture));
}

// A client rectangle starts at 0,0, so right and bottom are the box's width and height. Before the
// window exists the box is 0 x 0.
DrawTarget PicBox::draw_target() const {
  RECT client{};
  if (hwnd_) GetClientRect(hwnd_, &client);
  return DrawTarget{mode_, client.right, client.bottom, background_};
}

// The picture is decoded again at the current box's detail only when it is shown and the held
// decode falls short. On failure the old decode stays.
void PicBox::ensure_detail() {
  const DrawTarget target = draw_target();
  if (!picture_.shown() || has_detail_for(picture_.decoded, target)) return;
  DecodedPicture again;
  if (decode_picture(picture_.bytes.data(), picture_.bytes.size(), false, again, target) == DecodeError::None)
    picture_.decoded = std::move(again);
}

PictureReplacement PicBox::replace_picture_if_decodable(ByteSet bytes) {
  Picture picture;
  const DecodeError decoded = make_picture(std::move(bytes), animate_, draw_target(), picture);
  return replace_picture_if_decodable(decoded, std::move(picture));
}

PictureReplacement PicBox::replace_picture_if_decodable(ByteStream& stream) {
  Picture picture;
  const DecodeError decoded = make_picture(stream, animate_, draw_target(), picture);
  return replace_picture_if_decodable(decoded, std::move(picture));
}

// On any error the current picture stays untouched. TooLarge and OutOfMemory both report TooLarge,
// and every error other than Unreadable reports NotAPicture.
PictureReplacement PicBox::replace_picture_if_decodable(DecodeError decoded, Picture picture) {
  switch (decoded) {
    case DecodeError::None: break;
    case DecodeError::TooLarge:
    case DecodeError::OutOfMemory: return PictureReplacement::TooLarge;
    case DecodeError::Unreadable: return PictureReplacement::Unreadable;
    default: return PictureReplacement::NotAPicture;
  }
  // Everything a paint needs is made now, while the old picture can still stay: a picture
  // that could not be drawn for want of memory is no replacement.
  UniqueBitmap painted;
  // A still is rendered before the old picture goes. When no DC could be got, painted stays empty,
  // which is also reported as TooLarge.
  if (hwnd_ && !picture.decoded.animated) {
    WindowDc dc(hwnd_);
    if (dc.get()) painted = render_to_bitmap(dc.get(), picture);
    if (!painted) return PictureReplacement::TooLarge;
  }
  adopt(std::move(picture));
  // The cache is set after adopt(), whose discard_picture() would otherwise clear it again. Its
  // size is the client size it was painted for.
  if (painted) {
    RECT client;
    GetClientRect(hwnd_, &client);
    cache_ = std::move(painted);
    cache_size_ = SIZE{client.right, client.bottom};
  }
  return PictureReplacement::Replaced;
}

PropertyValue PicBox::get_property(int property) const {
  switch (property) {
    case props::kPicBorder: return border_;
    case props::kPicBackground: return static_cast<int32_t>(background_value_);
    case props::kPicPicture:
      try {
        // Copying the bytes may throw bad_alloc; an empty ByteSet is returned then.
        FileSizedAllocations file_sized;  // as large as the file the picture came from
        return ByteSet(picture_.bytes);
      } catch (const std::bad_alloc&) {
        return ByteSet();
      }
    case props::kPicMode: return mode_;
    case props::kPicAnimate: return int32_t{animate_ ? 1 : 0};
    default: return Control::get_property(property);
  }
}

void PicBox::set_property(int property, PropertyValue value) {
  switch (property) {
    case props::kPicBorder:
      // The border is clamped to 0..5, and 0 leaves no border.
      border_ = std::clamp<int32_t>(as_int(value), 0, 5);
      apply_border();
      break;
    case props::kPicBackground:
      // The raw value is kept for reading back; the resolved colour is what paints, so the cached
      // bitmap with the old colour goes.
      background_value_ = static_cast<uint32_t>(as_int(value));
      background_ = colour_in_effect(background_value_);
      invalidate_cache();
      InvalidateRect(hwnd_, nullptr, FALSE);
      break;
    case props::kPicPicture:
      // Any value that is not a ByteSet clears the picture.
      if (auto* bytes = std::get_if<ByteSet>(&value)) set_picture(std::move(*bytes));
      else set_picture(ByteSet());
      break;
    case props::kPicMode: {
      // The mode is clamped to 0..2. In destination_rect, 0 is natural size at the top left, 1
      // fills the box and 2 centres and shrinks to fit. UpdateWindow repaints at once rather than
      // at the next idle paint.
      const int32_t mode = std::clamp<int32_t>(as_int(value), 0, 2);
      if (mode != mode_) {
        mode_ = mode;
        if (player_) player_->set_mode(mode);
        invalidate_cache();
        InvalidateRect(hwnd_, nullptr, FALSE);
        UpdateWindow(hwnd_);
      }
      break;
    }
    case props::kPicAnimate: {
      const bool animate = as_int(value) != 0;
      const bool changed = animate != animate_;
      animate_ = animate;
      // Only a GIF is rebuilt when animate changes, from its own bytes.
      if (changed && picture_.decoded.kind == PictureKind::Gif) set_picture(std::move(picture_.bytes));
      break;
    }
    default:
      Control::set_property(property, std::move(value));
  }
}

void PicBox::apply_border() {
  // Every border bit is cleared first, so switching styles never leaves an earlier one behind.
  // Style 4 combines a client edge with a dialog frame.
  LONG style = GetWindowLongA(hwnd_, GWL_STYLE) & ~(WS_BORDER | WS_DLGFRAME);
  LONG ex = GetWindowLongA(hwnd_, GWL_EXSTYLE) & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
  switch (border_) {
    case 1: ex |= WS_EX_CLIENTEDGE; break;
    case 2: style |= WS_DLGFRAME; break;
    case 3: ex |= WS_EX_STATICEDGE; break;
    case 4: ex |= WS_EX_CLIENTEDGE; style |= WS_DLGFRAME; break;
    case 5: style |= WS_BORDER; break;
    default: break;
  }
  SetWindowLongA(hwnd_, GWL_STYLE, style);
  SetWindowLongA(hwnd_, GWL_EXSTYLE, ex);
  invalidate_cache();
  // SWP_FRAMECHANGED makes the window recompute its frame, so the new styles show without a move
  // or resize.
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void PicBox::end_press() {
  pressed_ = false;
  if (GetCapture() == hwnd_) ReleaseCapture();
}

LRESULT PicBox::handle_message(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // the paint fills the background
    case WM_PAINT: {
      PaintDc dc(hwnd_);
      paint(dc.get());
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (!on_double_click) break;
      on_double_click();
      return 0;
    // A press is tracked only when a drag handler is set. Capture keeps moves outside the box
    // coming here.
    case WM_LBUTTONDOWN:
      if (!on_drag) break;
      pressed_ = true;
      press_ = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      SetCapture(hwnd_);
      return 0;
    case WM_MOUSEMOVE:
      if (!pressed_) break;
      // The button was released without an up message reaching this window, so the press simply
      // ends.
      if (!(wp & MK_LBUTTON)) {
        end_press();
      } else if (moved_past_drag_threshold(GET_X_LPARAM(lp) - press_.x, GET_Y_LPARAM(lp) - press_.y,
                                           GetSystemMetrics(SM_CXDRAG), GetSystemMetrics(SM_CYDRAG))) {
        // The press point is copied first because end_press() clears the press state.
        const POINT from = press_;
        end_press();  // the system's drag takes the pointer from here
        if (on_drag) on_drag(from);
      }
      return 0;
    case WM_LBUTTONUP:
      if (pressed_) end_press();
      break;
    // Capture taken by another window ends the press without releasing anything.
    case WM_CAPTURECHANGED:
      pressed_ = false;
      break;
    case WM_CONTEXTMENU:
      if (!on_context_menu) break;
      on_context_menu(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    // Discarding the picture here stops any player thread while the window it draws into still
    // exists.
    case WM_DESTROY:
      discard_picture();
      return default_handling(msg, wp, lp);
    default:
      break;
  }
  return default_handling(msg, wp, lp);
}

}  // namespace kestrune
