// GIF stills and playback compared with giflib (loaded at run time, so the test binary
// needs no link to it), and small hand-made GIFs for the block and playback rules.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <map>
#include <vector>

#include "ui/picture/core/gif_animation.h"
#include "ui/picture/core/gif_decoder.h"
#include "ui/picture/core/picture_decoder.h"
#include "tests/native/picture_reference.h"
#include "tests/reference/gif_writer.h"
#include "tests/reference/giflib_memory.h"

namespace kestrune {
namespace {

using test_support::GifWriter;

using test::Bytes;
using test::read_file;

// ---------------------------------------------------------------------------- giflib

struct GifLib {
  // Each pointer has the type of the giflib function of the same name and stays null until get()
  // finds that symbol in the loaded library.
  decltype(&::DGifOpen) open = nullptr;
  decltype(&::DGifSlurp) slurp = nullptr;
  decltype(&::DGifCloseFile) close = nullptr;
  decltype(&::DGifSavedExtensionToGCB) gcb = nullptr;

  // The function-local static is built once, on the first call, by the lambda; every later call
  // returns the same table, whether or not loading worked.
  static const GifLib& get() {
    static const GifLib lib = [] {
      GifLib l;
      void* h = dlopen("libgif.so.7", RTLD_NOW);
      // If the shared object cannot be opened, all four pointers stay null, and ok() then reports
      // false.
      if (!h) return l;
      l.open = reinterpret_cast<decltype(open)>(dlsym(h, "DGifOpen"));
      l.slurp = reinterpret_cast<decltype(slurp)>(dlsym(h, "DGifSlurp"));
      l.close = reinterpret_cast<decltype(close)>(dlsym(h, "DGifCloseFile"));
      l.gcb = reinterpret_cast<decltype(gcb)>(dlsym(h, "DGifSavedExtensionToGCB"));
      return l;
    }();
    return lib;
  }
  // Only a table with all four functions counts as usable; the tests that compare against giflib
  // assert this before they decode anything.
  bool ok() const { return open && slurp && close && gcb; }
};

// One image as giflib holds it after DGifSlurp, with its control values copied out of the graphics
// control block.
struct RefFrame {
  int left, top, width, height;
  Bytes indices;  // giflib has already undone the interlacing
  // Packed like the decoder's own palette, blue in the low byte and red in bits 16 to 23, so the
  // two can be compared directly.
  GifPalette palette{};
  bool has_gce;
  // The reference player reads disposal, transparent and delay only when has_gce is set.
  int disposal, transparent, delay;  // transparent: index or -1
};

// A width of 0 and no frames mean giflib could not open or slurp the file.
struct RefGif {
  int width = 0, height = 0;
  std::vector<RefFrame> frames;
};

// Reads the whole file through giflib from memory and copies out every image's index raster, its
// colour table and its control values; on any failure it returns what was filled so far, which is
// empty when slurping fails.
RefGif giflib_reference(const Bytes& file) {
  const GifLib& lib = GifLib::get();
  RefGif ref;
  // The read callback works from this object, which points at file, so file must outlive the
  // giflib handle.
  GifMemoryInput input{&file, 0};
  int error = 0;
  GifFileType* gif = lib.open(&input, read_gif_memory, &error);
  if (!gif) return ref;
  if (lib.slurp(gif) == GIF_OK) {
    ref.width = gif->SWidth;
    ref.height = gif->SHeight;
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& s = gif->SavedImages[i];
      // The raster holds width times height indices; the palette, the control flag and the values
      // -1 for no transparency and 0 for disposal and delay are only starting values, replaced
      // below.
      RefFrame f{s.ImageDesc.Left, s.ImageDesc.Top, s.ImageDesc.Width, s.ImageDesc.Height,
                 Bytes(s.RasterBits, s.RasterBits + size_t(s.ImageDesc.Width) * s.ImageDesc.Height),
                 {}, false, 0, -1, 0};
      // A local colour map wins over the global one; with neither, the palette stays all zero.
      const ColorMapObject* map = s.ImageDesc.ColorMap ? s.ImageDesc.ColorMap : gif->SColorMap;
      for (int c = 0; map && c < map->ColorCount; ++c)
        f.palette[c] = map->Colors[c].Blue | map->Colors[c].Green << 8 | map->Colors[c].Red << 16;
      GraphicsControlBlock gcb;
      // has_gce is true only when giflib reports GIF_OK for this image's control block.
      f.has_gce = lib.gcb(gif, i, &gcb) == GIF_OK;
      f.disposal = gcb.DisposalMode;
      f.transparent = gcb.TransparentColor;
      f.delay = gcb.DelayTime;
      ref.frames.push_back(std::move(f));
    }
  }
  // The handle is closed whether or not slurping worked, since open succeeded.
  lib.close(gif, &error);
  return ref;
}

// Playback as the picture box does it, on giflib's frames: a frame without its own
// control extension keeps the last delay and transparency and has no disposal;
// disposal 2 and 3 both put back what the frame covered.
class ReferencePlayer {
 public:
  // The canvas has one opaque ARGB value per screen pixel, row by row, and starts wholly as
  // background; the player keeps a reference to gif, so gif must outlive it.
  ReferencePlayer(const RefGif& gif, uint32_t background)
      : gif_(gif), canvas_(size_t(gif.width) * gif.height, background) {}

  // The order matters: the previous frame is put back first, then this frame's carried-over values
  // are updated, then the canvas is saved if this frame will need putting back, and only then is
  // the frame drawn. For example, a frame with disposal 3 that draws red at (0,0) is undone on the
  // next call, so (0,0) shows the background again before the next frame draws.
  void advance() {
    if (previous_disposal_ == 2 || previous_disposal_ == 3) canvas_ = saved_;
    const RefFrame& f = gif_.frames[next_];
    // Wraps to frame 0 after the last one, so playback loops indefinitely.
    next_ = (next_ + 1) % gif_.frames.size();
    if (f.has_gce) {
      transparent_ = f.transparent;
      delay_ = f.delay;
    }
    // A frame without a control extension gets disposal 0, so its disposal is never carried over
    // from the frame before.
    const int disposal = f.has_gce ? f.disposal : 0;
    // The saved copy is taken before drawing, so restoring it removes exactly what this frame
    // changed.
    if (disposal == 2 || disposal == 3) saved_ = canvas_;
    previous_disposal_ = disposal;
    // Rows and columns beyond the screen are skipped, so a frame hanging over the right or bottom
    // is drawn only in part.
    for (int y = 0; y < f.height && f.top + y < gif_.height; ++y)
      for (int x = 0; x < f.width && f.left + x < gif_.width; ++x) {
        const uint8_t index = f.indices[size_t(y) * f.width + x];
        // transparent_ is -1 when no index is transparent, and no byte value 0 to 255 equals it.
        if (index != transparent_)
          canvas_[size_t(f.top + y) * gif_.width + f.left + x] = 0xFF000000 | f.palette[index];
      }
  }
  // Not bounds-checked: x and y must lie inside the screen.
  uint32_t at(int x, int y) const { return canvas_[size_t(y) * gif_.width + x]; }
  // The delay is in hundredths of a second: 7 gives 70 ms, and 0 gives 50 ms.
  int delay_ms() const { return delay_ ? delay_ * 10 : 50; }

 private:
  const RefGif& gif_;
  std::vector<uint32_t> canvas_, saved_;
  size_t next_ = 0;
  // These persist across calls, which carries transparency and delay from the last frame that had
  // a control extension.
  int previous_disposal_ = 0, transparent_ = -1, delay_ = 0;
};

// The canvas holds four bytes per pixel; memcpy reads them as one value without relying on the row
// pointer's alignment.
uint32_t canvas_at(const Image& canvas, int x, int y) {
  uint32_t v;
  std::memcpy(&v, canvas.row(y) + 4 * x, 4);
  return v;
}

// ---------------------------------------------------------------------------- real files

const struct {
  const char* name;
  // The value decode_gif_still is expected to report for the file.
  bool animated;
} kGifFiles[] = {
    {"gif/treescap.gif", false}, {"gif/treescap-interlaced.gif", false},
    {"gif/gifgrid.gif", false},  {"gif/x-trans.gif", false},
    {"gif/porsche.gif", false},  // one frame, then padding after the trailer: a still all the same
    {"gif/fire.gif", true},
    {"gif/welcome2.gif", true},  {"gif/anim.gif", true},
    {"gif/anim-interlaced.gif", true},
};

TEST(PictureGif, StillIsTheFirstImageAtTheTopLeft) {
  ASSERT_TRUE(GifLib::get().ok()) << "giflib (libgif.so.7) is needed as the reference";
  for (const auto& c : kGifFiles) {
    const Bytes file = read_file(c.name);
    const RefGif ref = giflib_reference(file);
    ASSERT_FALSE(ref.frames.empty()) << c.name;
    const RefFrame& first = ref.frames[0];
    Image img;
    // Starting from the opposite of the expected flag proves the decoder wrote it.
    bool animated = !c.animated;
    ASSERT_EQ(decode_gif_still(file.data(), file.size(), img, animated), DecodeError::None)
        << c.name;
    EXPECT_EQ(animated, c.animated) << c.name;
    ASSERT_EQ(img.width, ref.width) << c.name;
    ASSERT_EQ(img.height, ref.height) << c.name;
    // The still's palette is the first image's: its local table when it has one, otherwise the
    // global one.
    EXPECT_EQ(img.palette, first.palette) << c.name;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        // The still puts the first image at the top-left whatever its offset; screen pixels beyond
        // its width or height are index 0.
        const bool inside = x < first.width && y < first.height;
        ASSERT_EQ(img.row(y)[x], inside ? first.indices[size_t(y) * first.width + x] : 0)
            << c.name << " at " << x << "," << y;
      }
  }
}

TEST(PictureGif, PlaybackMatchesGiflibFrames) {
  ASSERT_TRUE(GifLib::get().ok());
  for (const auto& c : kGifFiles) {
    if (!c.animated) continue;
    const Bytes file = read_file(c.name);
    const RefGif ref = giflib_reference(file);
    // The picture box takes the background as a COLORREF, while the reference player takes the
    // canvas form: red and blue swapped and alpha set to 0xFF.
    const uint32_t background = 0x00336699;  // COLORREF: red 0x99, green 0x66, blue 0x33
    ReferencePlayer expected(ref, 0xFF996633);
    GifAnimation animation;
    ASSERT_TRUE(animation.open(file.data(), file.size(), background)) << c.name;
    ASSERT_EQ(animation.width(), ref.width);
    // Before the first advance the canvas is already filled with the background.
    EXPECT_EQ(canvas_at(animation.canvas(), 0, 0), 0xFF996633u);
    // Two and a half rounds: the loop must go on with the same state carried over.
    const size_t steps = ref.frames.size() * 5 / 2;
    for (size_t step = 0; step < steps; ++step) {
      ASSERT_TRUE(animation.advance()) << c.name << " step " << step;
      expected.advance();
      // The delay is checked on every step, which also checks delays carried over by frames
      // without an extension.
      EXPECT_EQ(animation.delay_ms(), expected.delay_ms()) << c.name << " step " << step;
      for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x)
          ASSERT_EQ(canvas_at(animation.canvas(), x, y), expected.at(x, y))
              << c.name << " step " << step << " at " << x << "," << y;
    }
  }
}

// The made animation holds the cases that matter; make sure it still does.
TEST(PictureGif, MadeAnimationCoversItsCases) {
  // This test reads the reference without checking GifLib::get().ok(), so it relies on the earlier
  // tests' check that giflib loaded.
  const RefGif ref = giflib_reference(read_file("gif/anim.gif"));
  ASSERT_EQ(ref.frames.size(), 6u);
  bool clipped = false, delay0 = false, transparent = false, local = false;
  int disposals = 0;
  for (const RefFrame& f : ref.frames) {
    // A frame counts as clipped when it reaches past the right or bottom of the screen.
    clipped |= f.left + f.width > ref.width || f.top + f.height > ref.height;
    // Only a frame with its own extension can state a delay of 0; without one, 0 is just the
    // starting value.
    delay0 |= f.has_gce && f.delay == 0;
    transparent |= f.transparent >= 0;
    // Disposal d sets bit d; the mask 0b1100 checked below requires both 2 and 3 to occur.
    disposals |= 1 << f.disposal;
  }
  // Frame 3 having different colours from frame 0 shows that it carries a local table.
  local = ref.frames[3].palette != ref.frames[0].palette;
  EXPECT_TRUE(clipped && delay0 && transparent && local);
  EXPECT_EQ(disposals & 0b1100, 0b1100) << "disposal 2 and 3";
}

// ---------------------------------------------------------------------------- made GIFs


constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// Canvas pixel (blue in the low byte) for a 0xRRGGBB colour.
uint32_t drawn(uint32_t rgb) { return 0xFF000000 | rgb; }

TEST(PictureGif, TransparencyIsByIndexNotByColour) {
  // Entries 1 and 2 are the same red; only index 1 is transparent.
  const GifWriter gif = GifWriter(3, 1, {kBlue, kRed, kRed, kGreen})
                            .gce(0, true, 5, 1)
                            .image(0, 0, 3, 1, {1, 2, 3})
                            .raw({0x3B});
  GifAnimation animation;
  ASSERT_TRUE(animation.open(gif.bytes().data(), gif.bytes().size(), 0x00000000));
  ASSERT_TRUE(animation.advance());
  // With a background of 0, the transparent index leaves opaque black.
  EXPECT_EQ(canvas_at(animation.canvas(), 0, 0), 0xFF000000u);  // background shows
  EXPECT_EQ(canvas_at(animation.canvas(), 1, 0), drawn(kRed));
  EXPECT_EQ(canvas_at(animation.canvas(), 2, 0), drawn(kGreen));
  // A delay of 5 hundredths, from the control extension, gives 50 ms.
  EXPECT_EQ(animation.delay_ms(), 50);
}

TEST(PictureGif, ControlValuesCarryOverButDisposalDoesNot) {
  const GifWriter gif = GifWriter(2, 1, {kBlue, kRed, kGreen})
                            .gce(3, true, 7, 0)
                            .image(0, 0, 1, 1, {1})   // disposal 3: put back afterwards
                            .image(1, 0, 1, 1, {0})   // no extension: index 0 still transparent
                            .image(0, 0, 2, 1, {2, 2})
                            .raw({0x3B});
  GifDecoder decoder;
  // The decoder reports frames as coded, before playback applies carried-over values.
  ASSERT_EQ(decoder.open(gif.bytes().data(), gif.bytes().size()), DecodeError::None);
  GifFrame frame;
  ASSERT_EQ(decoder.next_frame(frame), GifStep::Frame);
  EXPECT_EQ(frame.disposal, 3);
  ASSERT_EQ(decoder.next_frame(frame), GifStep::Frame);
  // The second frame has no extension: its disposal reads 0, while its transparency and delay of 7
  // are carried over from the first frame.
  EXPECT_EQ(frame.disposal, 0);
  EXPECT_TRUE(frame.transparent);
  EXPECT_EQ(frame.delay, 7);

  GifAnimation animation;
  ASSERT_TRUE(animation.open(gif.bytes().data(), gif.bytes().size(), 0x00FFFFFF));
  ASSERT_TRUE(animation.advance());
  EXPECT_EQ(canvas_at(animation.canvas(), 0, 0), drawn(kRed));
  EXPECT_EQ(animation.delay_ms(), 70);
  ASSERT_TRUE(animation.advance());  // first frame's area put back, second skipped
  // (0,0) is white again because disposal 3 restored it; (1,0) stays white because the second
  // frame's only pixel is the still-transparent index 0.
  EXPECT_EQ(canvas_at(animation.canvas(), 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(canvas_at(animation.canvas(), 1, 0), 0xFFFFFFFFu);
  // The third frame also has no extension, so it keeps the delay of 7 hundredths.
  EXPECT_EQ(animation.delay_ms(), 70);
}

// Frame 1 (disposal 2) covers 40 x 40; frame 2 is cut short. The canvas keeps frame 1:
// it is disposed of only once the frame that replaces it has been read whole.
TEST(PictureGif, ACutNextFrameLeavesTheShownFrameInPlace) {
  const std::vector<uint8_t> red(40 * 40, 1), green(40 * 40, 2);
  const GifWriter gif = GifWriter(40, 40, {kBlue, kRed, kGreen})
                            .gce(2, false, 5, 0)
                            .image(0, 0, 40, 40, red)
                            .gce(0, false, 5, 0)
                            .image(0, 0, 40, 40, green)
                            .raw({0x3B});
  const std::vector<uint8_t>& whole = gif.bytes();
  // Dropping the final 200 bytes leaves the second image incomplete.
  const std::vector<uint8_t> cut(whole.begin(), whole.begin() + ptrdiff_t(whole.size() - 200));
  GifAnimation animation;
  ASSERT_TRUE(animation.open(cut.data(), cut.size(), 0x00FFFFFF));
  ASSERT_TRUE(animation.advance());
  // The second advance fails, because the frame that would replace the first was not read whole.
  EXPECT_FALSE(animation.advance());
  int red_pixels = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) red_pixels += canvas_at(animation.canvas(), x, y) == drawn(kRed);
  // All 40 x 40 = 1600 pixels are still red: disposal 2 was not applied.
  EXPECT_EQ(red_pixels, 1600);
}

TEST(PictureGif, BlockRules) {
  const std::vector<uint32_t> colours = {kBlue, kRed};
  struct Case {
    const char* what;
    Bytes file;
    int frames_before_end;  // -1: frames keep coming (checked for 10)
  };
  // 0x3B is the trailer, 0x2C an image separator and 0x21 an extension introducer. In the sixth
  // case the separator declares a 1 x 1 image at (0,0) with no local table and minimum code size
  // 8, then a sub-block claiming 5 bytes of which only 1 is present.
  const Case cases[] = {
      {"trailer repeats the images",
       GifWriter(1, 1, colours).image(0, 0, 1, 1, {1}).raw({0x3B}).bytes(), -1},
      {"a zero byte repeats them too",
       GifWriter(1, 1, colours).image(0, 0, 1, 1, {1}).raw({0x00, 0x2C}).bytes(), -1},
      {"a file without images ends",
       GifWriter(1, 1, colours).gce(0, false, 1, 0).raw({0x21, 0xFE, 1, 'x', 0, 0x3B}).bytes(), 0},
      {"an unknown block ends", GifWriter(1, 1, colours).image(0, 0, 1, 1, {1}).raw({0x2D}).bytes(),
       1},
      {"data ending after an image ends", GifWriter(1, 1, colours).image(0, 0, 1, 1, {1}).bytes(),
       1},
      {"an image running past the end ends",
       GifWriter(1, 1, colours).raw({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 8, 5, 1}).bytes(), 0},
      {"comment, plain text, application and unknown extensions are skipped",
       GifWriter(1, 1, colours)
           .raw({0x21, 0xFE, 2, 'h', 'i', 0, 0x21, 0x01, 1, 0, 0, 0x21, 0xFF, 0, 0x21, 0x42, 0})
           .image(0, 0, 1, 1, {1})
           .raw({0x3B})
           .bytes(),
       -1},
  };
  for (const Case& c : cases) {
    GifDecoder decoder;
    ASSERT_EQ(decoder.open(c.file.data(), c.file.size()), DecodeError::None) << c.what;
    GifFrame frame;
    // Endless files are checked for 10 frames; the others for exactly their stated count.
    const int limit = c.frames_before_end < 0 ? 10 : c.frames_before_end;
    for (int i = 0; i < limit; ++i) ASSERT_EQ(decoder.next_frame(frame), GifStep::Frame) << c.what;
    // Only files that end must then report End; for endless ones the next call is not checked.
    if (c.frames_before_end >= 0) {
      EXPECT_EQ(decoder.next_frame(frame), GifStep::End) << c.what;
    }
  }
}

TEST(PictureGif, FramesAreClippedToTheScreen) {
  // On this 3 x 2 screen the second frame, at (2,1), puts only its first index (red) on screen;
  // the third starts at x = 5 and lies wholly outside.
  const GifWriter gif = GifWriter(3, 2, {kBlue, kRed, kGreen})
                            .image(0, 0, 3, 2, {0, 0, 0, 0, 0, 0})
                            .image(2, 1, 2, 2, {1, 2, 2, 2})    // hangs over right and bottom
                            .image(5, 0, 4, 1, {1, 1, 1, 1})    // wholly outside
                            .raw({0x3B});
  GifAnimation animation;
  ASSERT_TRUE(animation.open(gif.bytes().data(), gif.bytes().size(), 0));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(animation.advance());
  EXPECT_EQ(canvas_at(animation.canvas(), 2, 1), drawn(kRed));
  // These pixels keep the first frame's index 0, drawn blue, because no control extension makes
  // index 0 transparent.
  EXPECT_EQ(canvas_at(animation.canvas(), 1, 1), drawn(kBlue));
  EXPECT_EQ(canvas_at(animation.canvas(), 2, 0), drawn(kBlue));

  // The still ignores the offset: the second image alone would sit at the top-left.
  Image img;
  bool animated = false;
  const Bytes& b = gif.bytes();
  // One 2 x 1 image at (1,1) and nothing after it, not even a trailer.
  const GifWriter offset_first = GifWriter(3, 2, {kBlue, kRed}).image(1, 1, 2, 1, {1, 1});
  const Bytes& o = offset_first.bytes();
  ASSERT_EQ(decode_gif_still(o.data(), o.size(), img, animated), DecodeError::None);
  EXPECT_EQ(img.row(0)[0], 1);
  EXPECT_EQ(img.row(0)[1], 1);
  EXPECT_EQ(img.row(0)[2], 0);
  EXPECT_EQ(img.row(1)[0], 0);
  // A single image makes a still.
  EXPECT_FALSE(animated);
  ASSERT_EQ(decode_gif_still(b.data(), b.size(), img, animated), DecodeError::None);
  // The three-frame file counts as animated.
  EXPECT_TRUE(animated);
}

// A frame is clipped to the screen before it is decoded: what lies off the screen is never
// held, and the data after the last row on the screen is not decoded. The picture is the
// same, in playback and still, and the next frame is read from the right place.
TEST(PictureGif, FramesAreClippedBeforeTheyAreDecoded) {
  struct Case {
    const char* what;
    uint16_t left, top, width, height;
    bool interlaced;
  };
  const Case cases[] = {
      {"the whole screen", 0, 0, 5, 4, false},
      {"over right and bottom", 3, 2, 4, 5, false},
      {"over right and bottom, interlaced", 3, 2, 4, 9, true},
      {"three rows on the screen, interlaced", 1, 1, 7, 13, true},
      {"one row on the screen, interlaced", 0, 3, 6, 20, true},
      {"wholly right of it", 6, 0, 3, 3, false},
      {"wholly below it, interlaced", 0, 5, 3, 3, true},
      {"far larger, interlaced", 0, 0, 300, 200, true},
  };
  const std::vector<uint32_t> colours = {kBlue, kRed, kGreen, 0xFFFFFF};
  for (const Case& c : cases) {
    std::vector<uint8_t> indices(size_t(c.width) * c.height);
    // The indices run 1 to 3 and never 0: i = 0 gives 1 and i = 1 gives 3. So a pixel left as
    // background, or as index 0, always counts as wrong.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t((i * 7 + i / c.width) % 3 + 1);
    const Bytes file = GifWriter(5, 4, colours)
                           .image(c.left, c.top, c.width, c.height, indices, {}, c.interlaced)
                           .image(0, 0, 1, 1, {0})  // the next frame: one pixel at the top-left
                           .raw({0x3B})
                           .bytes();
    // Looks up an index in frame coordinates, not screen coordinates.
    auto frame_at = [&](int x, int y) { return indices[size_t(y) * c.width + x]; };
    GifAnimation animation;
    ASSERT_TRUE(animation.open(file.data(), file.size(), 0)) << c.what;
    ASSERT_TRUE(animation.advance()) << c.what;
    int wrong = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        // Maps the screen pixel into the frame; only pixels whose mapped position lies within the
        // frame's width and height are expected to be drawn.
        const int fx = x - c.left, fy = y - c.top;
        const bool inside = fx >= 0 && fy >= 0 && fx < c.width && fy < c.height;
        // Pixels outside the frame keep the background, which 0 turns into opaque black.
        wrong += canvas_at(animation.canvas(), x, y) != (inside ? drawn(colours[frame_at(fx, fy)]) : 0xFF000000u);
      }
    EXPECT_EQ(wrong, 0) << c.what;
    ASSERT_TRUE(animation.advance()) << c.what;
    // The second frame's one pixel, index 0 and blue, shows at the top-left; this proves that
    // reading resumed at the right place after the clipped frame.
    EXPECT_EQ(canvas_at(animation.canvas(), 0, 0), drawn(kBlue)) << c.what;

    Image still;
    bool animated = false;
    ASSERT_EQ(decode_gif_still(file.data(), file.size(), still, animated), DecodeError::None) << c.what;
    EXPECT_TRUE(animated) << c.what;
    wrong = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) wrong += still.row(y)[x] != (x < c.width && y < c.height ? frame_at(x, y) : 0);
    EXPECT_EQ(wrong, 0) << c.what;
  }
}

// A frame of 65535 x 65535 on a screen of 2 x 2, coded in 3 MB: only its corner is decoded.
TEST(PictureGif, AHugeFrameOnATinyScreenIsDecodedOnlyWhereItShows) {
  // At offset 2 the frame lies wholly off the 2 x 2 screen, so the canvas stays background.
  for (uint16_t offset : {0, 1, 2}) {
    const Bytes file = GifWriter(2, 2, {kRed, kGreen}).zero_image(offset, offset, 65535, 65535).raw({0x3B}).bytes();
    GifAnimation animation;
    ASSERT_TRUE(animation.open(file.data(), file.size(), 0x00FFFFFF));
    ASSERT_TRUE(animation.advance()) << offset;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        EXPECT_EQ(canvas_at(animation.canvas(), x, y), x >= offset && y >= offset ? drawn(kRed) : 0xFFFFFFFFu)
            << offset << " at " << x << "," << y;
    Image still;
    // Starting at true proves that the decoder clears the flag for this single frame.
    bool animated = true;
    ASSERT_EQ(decode_gif_still(file.data(), file.size(), still, animated), DecodeError::None);
    EXPECT_FALSE(animated);
    // The still puts the frame's top-left at (0,0), so (1,1) is frame index 0 at every offset.
    EXPECT_EQ(still.row(1)[1], 0);
  }
}

// A file of one complete frame is the still whatever follows it; only another frame that
// could be shown makes it an animation.
TEST(PictureGif, OneCompleteFrameIsAStillWhateverFollows) {
  // A 4 x 4 screen with a control extension and one 2 x 2 image at (1,1), with no trailer; the
  // cases below add different tails.
  const Bytes one = GifWriter(4, 4, {kRed, kGreen}).gce(0, true, 10, 0).image(1, 1, 2, 2, {1, 0, 1, 1}).bytes();
  const Bytes second = GifWriter(1, 1, {}).image(0, 0, 1, 1, {1}).bytes();
  // GifWriter(1, 1, {}) has no global table, so its first 13 bytes are the 6-byte signature and
  // the 7-byte screen descriptor, leaving only the image blocks.
  const Bytes second_image(second.begin() + 13, second.end());  // without header and table
  Bytes undecodable = second_image;
  // After the 10-byte image descriptor comes the minimum code size; 12 is beyond what the decoder
  // accepts.
  undecodable[10] = 12;  // minimum code size
  // Dropping the last 2 bytes leaves the second image without the end of its data.
  const Bytes cut(second_image.begin(), second_image.end() - 2);
  struct Case {
    const char* what;
    Bytes tail;
    bool animated;
  };
  const Case cases[] = {
      {"the trailer", {0x3B}, false},
      {"the trailer and one byte", {0x3B, 0x00}, false},
      {"the trailer and padding", {0x3B, 0x1A, 0x1A, 0x1A, 0x1A}, false},
      {"nothing", {}, false},
      {"a comment, then the trailer", {0x21, 0xFE, 3, 'a', 'b', 'c', 0, 0x3B}, false},
      {"a cut second frame", cut, false},
      {"a second frame of a code size that cannot be decoded", undecodable, false},
      {"bytes that are no block", {0x55, 0x2C, 0x3B}, false},
      {"a second frame", second_image, true},
      {"a control extension and a second frame", [&] {
         Bytes t = {0x21, 0xF9, 4, 0, 10, 0, 0, 0};
         t.insert(t.end(), second_image.begin(), second_image.end());
         return t;
       }(), true},
  };
  for (const Case& c : cases) {
    Bytes file = one;
    file.insert(file.end(), c.tail.begin(), c.tail.end());
    Image still;
    // The flag starts opposite to the expectation so the check proves it was written.
    bool animated = !c.animated;
    ASSERT_EQ(decode_gif_still(file.data(), file.size(), still, animated), DecodeError::None) << c.what;
    EXPECT_EQ(animated, c.animated) << c.what;
    DecodedPicture picture;
    ASSERT_EQ(decode_picture(file.data(), file.size(), true, picture), DecodeError::None) << c.what;
    EXPECT_EQ(picture.animated, c.animated) << c.what;
    EXPECT_EQ(picture.image.format, PixelFormat::Indexed8) << c.what;
    // The first frame's pixel (0,0) is index 1, placed at the still's top-left despite the frame's
    // (1,1) offset.
    EXPECT_EQ(picture.image.row(0)[0], 1) << c.what;  // the still: the frame at the top-left
  }
}

TEST(PictureGif, HeaderRules) {
  GifDecoder decoder;
  const Bytes good = GifWriter(1, 1, {kRed}).image(0, 0, 1, 1, {0}).raw({0x3B}).bytes();
  // 13 bytes cover only the signature and the screen descriptor.
  EXPECT_EQ(decoder.open(good.data(), 13), DecodeError::Truncated);  // must be longer than 13
  Bytes bad = good;
  // Byte 4 is the middle version digit, so the signature becomes GIF88a.
  bad[4] = '8';
  EXPECT_EQ(decoder.open(bad.data(), bad.size()), DecodeError::Unsupported);
  bad = good;
  // Flag 0x80 announces a global table, and size bits 7 mean 2 to the power 8, that is 256
  // entries, 768 bytes more than the file holds.
  bad[10] = 0x87;  // a global table of 256 entries does not fit
  EXPECT_EQ(decoder.open(bad.data(), bad.size()), DecodeError::Truncated);
  bad = good;
  // Bytes 6 and 7 are the screen width, low byte first.
  bad[6] = bad[7] = 0;  // a screen of no width
  EXPECT_NE(decoder.open(bad.data(), bad.size()), DecodeError::None);
  Image img;
  bool animated = true;
  EXPECT_EQ(decode_gif_still(good.data(), good.size(), img, animated), DecodeError::None);
  // One image followed only by the trailer is not animated.
  EXPECT_FALSE(animated);  // only the trailer follows
}

// A broken code stream keeps what was decoded; the rest of the frame is index 0.
TEST(PictureGif, BadCodesEndThePixelsEarly) {
  Bytes file = GifWriter(4, 1, {kBlue, kRed}).image(0, 0, 4, 1, {1, 1, 1, 1}).raw({0x3B}).bytes();
  // The file ends: 11 bytes of codes (clear 1 clear 1 ... end, 9 bits each), the block
  // terminator, the trailer. The third code (bits 18..26), a clear, becomes 300.
  const size_t data = file.size() - 2 - 11;
  const uint32_t code = 300;
  // The code occupies bits 18 to 26: byte 2 keeps its bits 16 and 17 and takes the code's low six
  // bits, and byte 3 keeps bits 27 to 31 and takes its top three (300 >> 6 = 4). 300 is a code the
  // table does not yet hold.
  file[data + 2] = uint8_t((file[data + 2] & 0x03) | (code << 2));
  file[data + 3] = uint8_t((file[data + 3] & 0xF8) | (code >> 6));
  Image img;
  bool animated = false;
  ASSERT_EQ(decode_gif_still(file.data(), file.size(), img, animated), DecodeError::None);
  EXPECT_EQ(img.row(0)[0], 1);
  // Only the first literal was decoded before the bad code, so the other pixels are index 0.
  EXPECT_EQ(img.row(0)[1], 0);
  EXPECT_EQ(img.row(0)[3], 0);
}

// Every minimum code size the format allows (codes of at most 12 bits), against stb_image
// (giflib refuses sizes over 8); one it does not allow is a failed decode, not a blank
// picture.
TEST(PictureGif, EveryMinimumCodeSizeDecodesLikeStbImage) {
  std::vector<uint32_t> colours(256);
  // Each of the 256 entries gets a colour, so any index from 0 to 255 has one.
  for (uint32_t i = 0; i < 256; ++i) colours[i] = i * 0x010203u;
  const uint16_t w = 120, h = 90;  // enough codes to fill the table and clear it
  for (int min_code_size = 2; min_code_size <= 11; ++min_code_size) {
    // Indices are bytes, so sizes 9 to 11 still use only the values 0 to 255.
    const int values = 1 << std::min(min_code_size, 8);
    Bytes indices(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        indices[size_t(y) * w + x] = uint8_t((x * x / 5 + y * 3 + (x / 7) * (y / 5)) % values);
    const Bytes file =
        GifWriter(w, h, colours).lzw_image(w, h, indices, min_code_size).raw({0x3B}).bytes();
    const test::Reference ref = test::stb_reference(file);
    ASSERT_FALSE(ref.rgba.empty()) << "stb_image, minimum code size " << min_code_size;
    Image img;
    bool animated = false;
    ASSERT_EQ(decode_gif_still(file.data(), file.size(), img, animated), DecodeError::None)
        << "minimum code size " << min_code_size;
    ASSERT_EQ(img.width, ref.width);
    ASSERT_EQ(img.height, ref.height);
    size_t wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const test::Rgba ours = test::pixel_at(img, x, y), theirs = ref.at(x, y);
        // Only red, green and blue are compared; alpha is not.
        wrong += ours.r != theirs.r || ours.g != theirs.g || ours.b != theirs.b;
      }
    EXPECT_EQ(wrong, 0u) << "pixels unlike stb_image's, minimum code size " << min_code_size;
  }
  for (int unusable : {0, 12, 255}) {
    Bytes file = GifWriter(4, 1, {kBlue, kRed}).image(0, 0, 4, 1, {1, 1, 1, 1}).raw({0x3B}).bytes();
    // Counting back from the end: the trailer, the block terminator, 11 bytes of codes, their
    // length byte, and then the minimum code size.
    file[file.size() - 2 - 11 - 1 - 1] = uint8_t(unusable);  // the code size before the data
    Image img;
    bool animated = false;
    EXPECT_NE(decode_gif_still(file.data(), file.size(), img, animated), DecodeError::None)
        << "minimum code size " << unusable;
    // A failed decode leaves the output image empty.
    EXPECT_TRUE(img.empty());
  }
}

TEST(PictureGif, EveryTruncationOfAnAnimationPlaysSafely) {
  const Bytes file = read_file("gif/anim-interlaced.gif");
  for (size_t n = 0; n < file.size(); ++n) {
    // The buffer has n + 1 bytes, so even the empty prefix has a real pointer; only the first n
    // bytes are passed as input.
    const std::unique_ptr<uint8_t[]> prefix(new uint8_t[n + 1]);
    std::memcpy(prefix.get(), file.data(), n);
    GifAnimation animation;
    // A prefix that cannot be opened is skipped; one that opens is played for up to 20 frames or
    // until advance fails, and the test passes as long as no step crashes.
    if (!animation.open(prefix.get(), n, 0)) continue;
    for (int step = 0; step < 20 && animation.advance(); ++step) {
    }
  }
}

TEST(PictureGif, CrashersPlaySafely) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(std::string(KESTRUNE_TEST_DATA) +
                                                  "/images/crashers")) {
    // Only .gif files in the directory are tried; read_file takes the path relative to its own
    // image root.
    if (entry.path().extension() != ".gif") continue;
    const Bytes file = read_file("crashers/" + entry.path().filename().string());
    GifAnimation animation;
    if (!animation.open(file.data(), file.size(), 0)) continue;
    // Each file that opens is played for at most 50 frames, stopping early when advance fails.
    for (int step = 0; step < 50 && animation.advance(); ++step) {
    }
  }
}

}  // namespace
}  // namespace kestrune
