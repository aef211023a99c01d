// The picture box's painting: a still picture is painted once into a cached bitmap of the
// client area and blitted from there; a playing animation is painted by its player.
#include <algorithm>

#include "ui/picture/core/display_mode.h"
#include "ui/picture/pic_box.h"
#include "ui/picture/picture_drawing.h"
#include "ui/picture/core/png_composite.h"

namespace kestrune {

void PicBox::paint(HDC dc) {
  RECT client;
  GetClientRect(hwnd_, &client);
  if (player_) {
    // An animation: the first paint starts playback and shows only the background.
    player_->draw(dc, client, background_);
    if (!player_->started()) player_->start();
    return;
  }
  const SIZE size{client.right, client.bottom};
  if (!cache_ || size.cx != cache_size_.cx || size.cy != cache_size_.cy) {
    ensure_detail();  // the mode or the size may have changed since the picture was decoded
    cache_ = render_to_bitmap(dc, picture_);
    cache_size_ = size;
    if (!cache_) {
      render_still(dc, client, picture_);  // no memory for the copy: paint directly
      return;
    }
  }
  UniqueMemDc memory(CreateCompatibleDC(dc));
  SelectGuard select(memory.get(), cache_.get());
  BitBlt(dc, 0, 0, size.cx, size.cy, memory.get(), 0, 0, SRCCOPY);
}

UniqueBitmap PicBox::render_to_bitmap(HDC reference, const Picture& picture) const {
  RECT client;
  GetClientRect(hwnd_, &client);
  UniqueBitmap bitmap(CreateCompatibleBitmap(reference, std::max<LONG>(client.right, 1),
                                             std::max<LONG>(client.bottom, 1)));
  UniqueMemDc memory(CreateCompatibleDC(reference));
  if (!bitmap || !memory.get()) return UniqueBitmap();
  SelectGuard select(memory.get(), bitmap.get());
  if (!render_still(memory.get(), client, picture)) return UniqueBitmap();
  return bitmap;
}

bool PicBox::render_still(HDC dc, const RECT& client, const Picture& picture) const {
  FillRect(dc, &client, UniqueBrush(CreateSolidBrush(background_)).get());
  if (!picture.shown()) return true;
  const DecodedPicture& decoded = picture.decoded;
  const DestRect dest = destination_rect(mode_, client.right, client.bottom, decoded.width, decoded.height);
  if (picture.icon) {
    // Drawn with its mask: transparent parts show the background.
    return DrawIconEx(dc, dest.x, dest.y, picture.icon.get(), dest.width, dest.height, 0, nullptr, DI_NORMAL) != 0;
  }
  if (!picture.ready.image.empty() &&
      still_ready_for(picture.ready_for, DrawTarget{mode_, client.right, client.bottom, background_}))
    return draw_image(dc, picture.ready.image, picture.ready.at);
  if (decoded.image.format == PixelFormat::Bgra32) {
    Image composed;
    return composite_on_background(decoded.image, background_, composed) && draw_image(dc, composed, dest);
  }
  return draw_image(dc, decoded.image, dest);
}

}  // namespace kestrune
