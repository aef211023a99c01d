/*
 * Captures a window, or the primary screen, into the bytes of a 24-bit BMP file. The screen's
 * pixels are copied, or stretched with halftoning, into a compatible bitmap. GetDIBits then
 * converts that bitmap into one buffer laid out as file header, info header and rows, going
 * through the system palette on palette devices.
 */
#include "actions/snapshot.h"

#include <cstring>
#include <vector>

#include "actions/bmp_file.h"
#include "ui/win32_handles.h"

namespace kestrune {

namespace {

int output_size(int asked, int captured) {
  if (asked > 0) return asked;
  if (asked < 0) {
    // Percentages smaller than 10 are raised to 10: asked -5 of 800 captured gives 80, and asked
    // -50 gives 400; the long long keeps the product from overflowing.
    const int percent = asked < -10 ? -asked : 10;
    return static_cast<int>(static_cast<long long>(captured) * percent / 100);
  }
  return captured;
}

// On a palette device the conversion uses the system palette's first 255 entries.
UniquePalette system_palette_for(HDC screen) {
  if (!(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE)) return UniquePalette();
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = 255;
  GetSystemPaletteEntries(screen, 0, 255, palette->palPalEntry);
  return UniquePalette(CreatePalette(palette));
}

}  // namespace

ByteSet snapshot_window(HWND window, int width, int height) {
  RECT r{};
  if (window) {
    if (!IsWindow(window)) return {};
    GetWindowRect(window, &r);
  } else {
    r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  const int captured_w = r.right - r.left, captured_h = r.bottom - r.top;
  const int out_w = output_size(width, captured_w), out_h = output_size(height, captured_h);
  // This check comes after the sizes are derived, so a percentage of a tiny window (10 % of 5
  // pixels is 0) also gives an empty result.
  if (captured_w <= 0 || captured_h <= 0 || out_w <= 0 || out_h <= 0) return {};

  WindowDc source(window, WindowDc::Whole);
  if (!source.get()) return {};
  UniqueMemDc memory(CreateCompatibleDC(source.get()));
  UniqueBitmap bitmap(CreateCompatibleBitmap(source.get(), out_w, out_h));
  if (!memory || !bitmap) return {};
  {
    // The bitmap is deselected at the end of this block, before GetDIBits reads it, since
    // GetDIBits wants a bitmap that no device context holds.
    SelectGuard select(memory.get(), bitmap.get());
    if (out_w == captured_w && out_h == captured_h) {
      BitBlt(memory.get(), 0, 0, out_w, out_h, source.get(), 0, 0, SRCCOPY);
    } else {
      // HALFTONE mode needs the brush origin set after it is chosen, or the halftone pattern can
      // be misaligned.
      SetStretchBltMode(memory.get(), HALFTONE);
      SetBrushOrgEx(memory.get(), 0, 0, nullptr);
      StretchBlt(memory.get(), 0, 0, out_w, out_h, source.get(), 0, 0, captured_w, captured_h, SRCCOPY);
    }
  }

  WindowDc screen(nullptr);
  UniquePalette palette = system_palette_for(screen.get());
  HPALETTE previous = nullptr;
  if (palette) {
    previous = SelectPalette(screen.get(), palette.get(), FALSE);
    RealizePalette(screen.get());
  }
  // A window-sized buffer is the program's own memory: running out of it is fatal
  // (ui/memory_policy.h), never a failed capture.
  ByteSet snapshot;
  bool ok = false;
  {
    // Ask for the header alone first; it tells the image size.
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = out_w;
    header.biHeight = out_h;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    GetDIBits(screen.get(), bitmap.get(), 0, static_cast<UINT>(out_h), nullptr,
              reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    uint64_t image_size = header.biSizeImage;
    // biSizeImage may come back 0 for BI_RGB; the size is then the row stride from bmp_row_stride
    // times the height.
    if (image_size == 0) image_size = bmp_row_stride(static_cast<uint32_t>(out_w)) * static_cast<uint64_t>(out_h);
    const uint64_t block_size = kBmpInfoHeaderSize + image_size;
    // This keeps the whole file within 0x7FFFFFFF bytes, so each size later cast to uint32_t fits.
    if (block_size + kBmpFileHeaderSize <= 0x7FFFFFFF) {
      snapshot.resize(static_cast<size_t>(kBmpFileHeaderSize + block_size));
      uint8_t* block = snapshot.data() + kBmpFileHeaderSize;
      const auto info_header = bmp_info_header(out_w, out_h, static_cast<uint32_t>(image_size));
      std::memcpy(block, info_header.data(), info_header.size());
      // The capture counts only if every row comes back; a shorter count leaves ok false and gives
      // an empty snapshot.
      ok = GetDIBits(screen.get(), bitmap.get(), 0, static_cast<UINT>(out_h), block + kBmpInfoHeaderSize,
                     reinterpret_cast<BITMAPINFO*>(block), DIB_RGB_COLORS) == out_h;
      const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(block);
      // The file header is built from the info header as GetDIBits left it.
      const auto file_header = bmp_file_header(static_cast<uint32_t>(block_size), info->biSize, info->biBitCount);
      std::memcpy(snapshot.data(), file_header.data(), file_header.size());
    }
  }
  // The screen's palette is put back before either return.
  if (palette) SelectPalette(screen.get(), previous, FALSE);
  if (!ok) return {};
  return snapshot;
}

}  // namespace kestrune
