// The picture box (图片框1, 图片框2): keeps the bytes of an image file, decodes them at once
// and paints them by its display mode; animated GIFs play on a thread of their own.
#pragma once
#include <memory>

#include "ui/control.h"
#include "ui/picture/gif_player.h"
#include "ui/picture/picture_decoder.h"
#include "ui/win32_handles.h"

namespace kestrune {

enum class PictureReplacement {
  Replaced,
  NotAPicture,  // no format the box shows, or damaged or cut short
  TooLarge,     // too many pixels, or no memory to hold or paint them
  NoSuchBox,
};

class PicBox : public Control {
 public:
  explicit PicBox(const ControlSpec& row);
  ~PicBox() override;
  bool create(HWND parent, int child_id) override;
  PropertyValue get_property(int property) const override;
  void set_property(int property, PropertyValue value) override;

  bool shows_picture() const { return picture_.kind != PictureKind::Unknown; }
  // Takes the bytes only when they decode and the box has what it needs to paint them;
  // otherwise the box keeps what it shows.
  PictureReplacement replace_picture_if_decodable(ByteSet bytes);

 protected:
  LRESULT handle_message(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void set_picture(ByteSet bytes);
  void discard_picture();
  DecodeError decode_into(const ByteSet& bytes, DecodedPicture& picture, UniqueIcon& icon) const;
  void adopt(ByteSet bytes, DecodedPicture picture, UniqueIcon icon);
  void apply_border();
  void paint(HDC dc);
  // Paints a still picture (or only the background) over the whole client area; false when
  // memory ran out on the way.
  bool render_still(HDC dc, const RECT& client, const DecodedPicture& picture, HICON icon) const;
  // The still painting of the client area in a bitmap of its own; null when memory ran out.
  UniqueBitmap render_to_bitmap(HDC reference, const DecodedPicture& picture, HICON icon) const;
  void invalidate_cache() { cache_.reset(); }

  int32_t border_ = 0;
  uint32_t background_value_;
  COLORREF background_;          // the colour in effect
  int32_t mode_;
  bool animate_ = true;
  ByteSet bytes_;
  DecodedPicture picture_;
  UniqueIcon icon_;
  std::unique_ptr<GifPlayer> player_;
  // The last still painting of the whole client area; rebuilt when the picture, the
  // background, the display mode or the size changes, so a large picture is stretched once.
  UniqueBitmap cache_;
  SIZE cache_size_{};
};

// For handlers: whether the picture box (window number, control number) shows a picture,
// and the conditional replacement above. Both are false for any other control.
bool picture_box_shows_picture(uint32_t window, uint32_t control);
PictureReplacement replace_picture_if_decodable(uint32_t window, uint32_t control, ByteSet bytes);

}  // namespace kestrune
