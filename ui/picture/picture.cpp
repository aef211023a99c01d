#include "ui/picture/picture.h"

#include "ui/picture/core/png_decoder.h"

namespace kestrune {

namespace {

UniqueIcon make_icon(const uint8_t* data, const IconChoice& choice) {
  auto* bits = const_cast<BYTE*>(data + choice.offset);
  const auto length = static_cast<DWORD>(choice.length);
  HICON icon = CreateIconFromResourceEx(bits, length, TRUE, 0x00030000, choice.width, choice.height,
                                        LR_DEFAULTCOLOR);
  if (!icon && choice.bits_per_pixel != 16) icon = CreateIconFromResource(bits, length, TRUE, 0x00030000);
  return UniqueIcon(icon);
}

// What an icon or cursor needs beyond the core's decode: an image stored as PNG is shown
// like a PNG picture (its alpha over the background), any other becomes a system icon.
DecodeError complete_icon(const ByteSet& bytes, DecodedPicture& decoded, UniqueIcon& icon) {
  if (decoded.kind != PictureKind::Icon && decoded.kind != PictureKind::Cursor) return DecodeError::None;
  if (decoded.icon.is_png)
    return decode_png(bytes.data() + decoded.icon.offset, decoded.icon.length, decoded.image);
  icon = make_icon(bytes.data(), decoded.icon);
  return icon ? DecodeError::None : DecodeError::Unsupported;
}

// `whole`: the bytes when they are all in hand already (then `stream` reads them).
DecodeError decode_into(ByteStream& stream, ByteSet* whole, bool play_animation, const DrawTarget& target,
                        Picture& out) {
  // One way from the first bytes to a decoded picture, for bytes in hand and bytes still
  // arriving alike: the core recognises the format and decodes (a JPEG as it arrives).
  out = Picture();
  DecodedPicture decoded;
  DecodeError e = decode_picture_stream(stream, play_animation, decoded, target);
  // A failed decode wants no more bytes: the reading of the rest stops.
  if (e != DecodeError::None) stream.stop();
  if (whole) {
    out.bytes = std::move(*whole);
  } else if (!stream.finish(out.bytes)) {
    return DecodeError::Unreadable;
  }
  if (out.bytes.empty()) return e != DecodeError::None ? e : DecodeError::Truncated;
  UniqueIcon icon;
  if (e == DecodeError::None) e = complete_icon(out.bytes, decoded, icon);
  if (e != DecodeError::None) return e;
  out.decoded = std::move(decoded);
  out.icon = std::move(icon);
  // A large picture, or one with alpha, is made ready here: on an import's thread, not
  // at the box's first paint.
  if (!out.icon && prepare_still(out.decoded, target, out.ready)) out.ready_for = target;
  return DecodeError::None;
}

}  // namespace

DecodeError make_picture(ByteSet bytes, bool play_animation, const DrawTarget& target, Picture& out) {
  CompleteBytes stream(bytes.data(), bytes.size());
  return decode_into(stream, &bytes, play_animation, target, out);
}

DecodeError make_picture(ByteStream& stream, bool play_animation, const DrawTarget& target, Picture& out) {
  return decode_into(stream, nullptr, play_animation, target, out);
}

ByteSet stored_picture_bytes(const char* name) {
  if (!name) return {};
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
  if (!bytes) return {};
  return ByteSet(bytes, bytes + SizeofResource(module, found));
}

}  // namespace kestrune
