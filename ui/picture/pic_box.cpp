#include "ui/picture/pic_box.h"

#include <algorithm>

#include "ui/control_numbers.h"
#include "ui/main_window.h"
#include "ui/picture/display_mode.h"
#include "ui/picture/picture_drawing.h"
#include "ui/picture/png_decoder.h"
#include "ui/picture/png_composite.h"

namespace kestrune {

namespace {

constexpr char kClassName[] = "Kestrune.PicBox";

COLORREF colour_in_effect(uint32_t value) {
  return value == kButtonFaceColour ? GetSysColor(COLOR_BTNFACE) : static_cast<COLORREF>(value);
}

// The stored picture the layout names, as a byte set (empty when missing).
ByteSet stored_picture(const char* name) {
  if (!name) return {};
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
  if (!bytes) return {};
  return ByteSet(bytes, bytes + SizeofResource(module, found));
}

UniqueIcon make_icon(const uint8_t* data, const IconChoice& choice) {
  auto* bits = const_cast<BYTE*>(data + choice.offset);
  const auto length = static_cast<DWORD>(choice.length);
  HICON icon = CreateIconFromResourceEx(bits, length, TRUE, 0x00030000, choice.width, choice.height,
                                        LR_DEFAULTCOLOR);
  if (!icon && choice.bits_per_pixel != 16) icon = CreateIconFromResource(bits, length, TRUE, 0x00030000);
  return UniqueIcon(icon);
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
  set_picture(stored_picture(row_.picture));
  return true;
}

DecodeError PicBox::decode_into(const ByteSet& bytes, DecodedPicture& picture, UniqueIcon& icon) const {
  if (bytes.empty()) return DecodeError::Truncated;
  if (DecodeError e = decode_picture(bytes.data(), bytes.size(), animate_, picture); e != DecodeError::None)
    return e;
  if (picture.kind == PictureKind::Icon || picture.kind == PictureKind::Cursor) {
    // An image stored as PNG is shown like a PNG picture: its alpha over the background.
    const bool made =
        picture.icon.is_png
            ? decode_png(bytes.data() + picture.icon.offset, picture.icon.length, picture.image) ==
                  DecodeError::None
            : static_cast<bool>(icon = make_icon(bytes.data(), picture.icon));
    if (!made) {
      picture = DecodedPicture();
      return DecodeError::Unsupported;
    }
  }
  return DecodeError::None;
}

void PicBox::discard_picture() {
  if (player_) player_->stop();  // the thread ends before the GIF state goes
  player_.reset();
  picture_ = DecodedPicture();
  icon_.reset();
  invalidate_cache();
}

void PicBox::adopt(ByteSet bytes, DecodedPicture picture, UniqueIcon icon) {
  discard_picture();
  bytes_ = std::move(bytes);
  picture_ = std::move(picture);
  icon_ = std::move(icon);
  if (picture_.animated)
    player_ = std::make_unique<GifPlayer>(hwnd_, bytes_.data(), bytes_.size(), background_, mode_);
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void PicBox::set_picture(ByteSet bytes) {
  DecodedPicture picture;
  UniqueIcon icon;
  discard_picture();
  if (decode_into(bytes, picture, icon) != DecodeError::None) picture = DecodedPicture();
  adopt(std::move(bytes), std::move(picture), std::move(icon));
}

PictureReplacement PicBox::replace_picture_if_decodable(ByteSet bytes) {
  DecodedPicture picture;
  UniqueIcon icon;
  switch (decode_into(bytes, picture, icon)) {
    case DecodeError::None: break;
    case DecodeError::TooLarge:
    case DecodeError::OutOfMemory: return PictureReplacement::TooLarge;
    default: return PictureReplacement::NotAPicture;
  }
  // Everything a paint needs is made now, while the old picture can still stay: a picture
  // that could not be drawn for want of memory is no replacement.
  UniqueBitmap painted;
  if (hwnd_ && !picture.animated) {
    WindowDc dc(hwnd_);
    if (dc.get()) painted = render_to_bitmap(dc.get(), picture, icon.get());
    if (!painted) return PictureReplacement::TooLarge;
  }
  adopt(std::move(bytes), std::move(picture), std::move(icon));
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
    case 8: return border_;
    case 9: return static_cast<int32_t>(background_value_);
    case 10:
      try {
        FileSizedAllocations file_sized;  // as large as the file the picture came from
        return ByteSet(bytes_);
      } catch (const std::bad_alloc&) {
        return ByteSet();
      }
    case 11: return mode_;
    case 12: return int32_t{animate_ ? 1 : 0};
    default: return Control::get_property(property);
  }
}

void PicBox::set_property(int property, PropertyValue value) {
  switch (property) {
    case 8:
      border_ = std::clamp<int32_t>(as_int(value), 0, 5);
      apply_border();
      break;
    case 9:
      background_value_ = static_cast<uint32_t>(as_int(value));
      background_ = colour_in_effect(background_value_);
      invalidate_cache();
      InvalidateRect(hwnd_, nullptr, FALSE);
      break;
    case 10:
      if (auto* bytes = std::get_if<ByteSet>(&value)) set_picture(std::move(*bytes));
      else set_picture(ByteSet());
      break;
    case 11: {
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
    case 12: {
      const bool animate = as_int(value) != 0;
      const bool changed = animate != animate_;
      animate_ = animate;
      if (changed && picture_.kind == PictureKind::Gif) set_picture(std::move(bytes_));
      break;
    }
    default:
      Control::set_property(property, std::move(value));
  }
}

void PicBox::apply_border() {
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
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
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
    case WM_DESTROY:
      discard_picture();
      return default_handling(msg, wp, lp);
    default:
      return default_handling(msg, wp, lp);
  }
}

void PicBox::paint(HDC dc) {
  RECT client;
  GetClientRect(hwnd_, &client);
  if (player_) {
    // An animated GIF: the first paint starts playback and shows only the background.
    player_->draw(dc, client, background_);
    if (!player_->started()) player_->start();
    return;
  }
  const SIZE size{client.right, client.bottom};
  if (!cache_ || size.cx != cache_size_.cx || size.cy != cache_size_.cy) {
    cache_ = render_to_bitmap(dc, picture_, icon_.get());
    cache_size_ = size;
    if (!cache_) {
      render_still(dc, client, picture_, icon_.get());  // no memory for the copy: paint directly
      return;
    }
  }
  UniqueMemDc memory(CreateCompatibleDC(dc));
  SelectGuard select(memory.get(), cache_.get());
  BitBlt(dc, 0, 0, size.cx, size.cy, memory.get(), 0, 0, SRCCOPY);
}

UniqueBitmap PicBox::render_to_bitmap(HDC reference, const DecodedPicture& picture, HICON icon) const {
  RECT client;
  GetClientRect(hwnd_, &client);
  UniqueBitmap bitmap(CreateCompatibleBitmap(reference, std::max<LONG>(client.right, 1),
                                             std::max<LONG>(client.bottom, 1)));
  UniqueMemDc memory(CreateCompatibleDC(reference));
  if (!bitmap || !memory.get()) return UniqueBitmap();
  SelectGuard select(memory.get(), bitmap.get());
  if (!render_still(memory.get(), client, picture, icon)) return UniqueBitmap();
  return bitmap;
}

bool PicBox::render_still(HDC dc, const RECT& client, const DecodedPicture& picture, HICON icon) const {
  FillRect(dc, &client, UniqueBrush(CreateSolidBrush(background_)).get());
  if (picture.kind == PictureKind::Unknown) return true;
  const DestRect dest = destination_rect(mode_, client.right, client.bottom, picture.width, picture.height);
  if (icon) {
    // Drawn with its mask: transparent parts show the background.
    return DrawIconEx(dc, dest.x, dest.y, icon, dest.width, dest.height, 0, nullptr, DI_NORMAL) != 0;
  }
  if (picture.image.format == PixelFormat::Bgra32) {
    Image composed;
    return composite_on_background(picture.image, background_, composed) &&
           draw_image(dc, composed, dest);
  }
  return draw_image(dc, picture.image, dest);
}

namespace {
PicBox* find_pic_box(uint32_t window, uint32_t control) {
  MainWindow* w = main_window();
  if (!w || window != ids::kMainWindow) return nullptr;
  return dynamic_cast<PicBox*>(w->control(control));
}
}  // namespace

bool picture_box_shows_picture(uint32_t window, uint32_t control) {
  PicBox* box = find_pic_box(window, control);
  return box && box->shows_picture();
}

PictureReplacement replace_picture_if_decodable(uint32_t window, uint32_t control, ByteSet bytes) {
  PicBox* box = find_pic_box(window, control);
  return box ? box->replace_picture_if_decodable(std::move(bytes)) : PictureReplacement::NoSuchBox;
}

}  // namespace kestrune
