// The picture box (图片框1, 图片框2): keeps the bytes of an image file, decodes them at once
// (picture.h) and paints them by its display mode; animations (GIF, WebP) play on a thread
// of their own (animation_player.h). Painting and its cache are in pic_box_paint.cpp.
#pragma once
#include <functional>
#include <memory>

#include "ui/control.h"
#include "ui/layout_table.h"
#include "ui/picture/animation_player.h"
#include "ui/picture/picture.h"
#include "ui/win32_handles.h"

namespace kestrune {

enum class PictureReplacement {
  Replaced,
  NotAPicture,  // no format the box shows, or damaged or cut short
  TooLarge,     // too many pixels, or no memory to hold or paint them
  Unreadable,   // the bytes could not all be read
};

class PicBox : public Control {
 public:
  static constexpr ControlKind kKind = ControlKind::PicBox;

  explicit PicBox(const ControlSpec& row);
  ~PicBox() override;
  bool create(HWND parent, int child_id) override;
  PropertyValue get_property(int property) const override;
  void set_property(int property, PropertyValue value) override;

  bool shows_picture() const { return picture_.shown(); }
  // Takes the bytes only when they decode and the box has what it needs to paint them;
  // otherwise the box keeps what it shows.
  PictureReplacement replace_picture_if_decodable(ByteSet bytes);
  // The same from bytes still arriving (a file being read): a JPEG is decoded as they come.
  PictureReplacement replace_picture_if_decodable(ByteStream& stream);
  // The same for a picture made elsewhere (on an import's thread) with make_picture for
  // this box's draw_target() and play_animation(); `decoded` is what make_picture said.
  PictureReplacement replace_picture_if_decodable(DecodeError decoded, Picture picture);
  // Where the box draws now (its display mode and client size), and whether it plays
  // animations: what a picture made for it elsewhere is decoded for.
  DrawTarget draw_target() const;
  bool play_animation() const { return animate_; }

  // A double-click on the box, and a request for its menu (a right-click or the menu key;
  // the point is on the screen, (-1, -1) from the keyboard). Unset: nothing happens.
  std::function<void()> on_double_click;
  std::function<void(POINT)> on_context_menu;
  // A press of the left button moved past the system's drag threshold; the point is where
  // the button went down, in the box's client pixels. Unset: a press does nothing.
  std::function<void(POINT)> on_drag;

 protected:
  LRESULT handle_message(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  // Shows `bytes` whether or not they decode (a box given bytes it cannot show shows only
  // its background, and still gives the bytes back).
  void set_picture(ByteSet bytes);
  void discard_picture();
  void adopt(Picture picture);
  // Takes a picture decoded with result `decoded`, as the replacements above do.
  void apply_border();
  // A picture decoded for a smaller target than the box's present one is decoded again
  // from its bytes (kept as it is if that fails).
  void ensure_detail();

  // Painting (pic_box_paint.cpp).
  void paint(HDC dc);
  // Paints a still picture (or only the background) over the whole client area; false when
  // memory ran out on the way.
  bool render_still(HDC dc, const RECT& client, const Picture& picture) const;
  // The still painting of the client area in a bitmap of its own; null when memory ran out.
  UniqueBitmap render_to_bitmap(HDC reference, const Picture& picture) const;
  void invalidate_cache() { cache_.reset(); }
  // The press that may become a drag: the pointer is captured until it ends.
  void end_press();

  int32_t border_ = 0;
  uint32_t background_value_;
  COLORREF background_;          // the colour in effect
  int32_t mode_;
  bool animate_ = true;
  Picture picture_;
  std::unique_ptr<AnimationPlayer> player_;
  // The last still painting of the whole client area; rebuilt when the picture, the
  // background, the display mode or the size changes, so a large picture is stretched once.
  UniqueBitmap cache_;
  SIZE cache_size_{};
  bool pressed_ = false;
  POINT press_{};
};

}  // namespace kestrune
