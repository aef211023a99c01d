#include "ui/picture/picture.h"

#include "ui/picture/png_decoder.h"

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

DecodeError decode(const ByteSet& bytes, bool play_animation, const DrawTarget& target, DecodedPicture& decoded,
                   UniqueIcon& icon) {
  if (bytes.empty()) return DecodeError::Truncated;
  if (DecodeError e = decode_picture(bytes.data(), bytes.size(), play_animation, decoded, target); e != DecodeError::None)
    return e;
  if (decoded.kind != PictureKind::Icon && decoded.kind != PictureKind::Cursor) return DecodeError::None;
  // An image stored as PNG is shown like a PNG picture: its alpha over the background.
  if (decoded.icon.is_png)
    return decode_png(bytes.data() + decoded.icon.offset, decoded.icon.length, decoded.image);
  icon = make_icon(bytes.data(), decoded.icon);
  return icon ? DecodeError::None : DecodeError::Unsupported;
}

}  // namespace

DecodeError make_picture(ByteSet bytes, bool play_animation, const DrawTarget& target, Picture& out) {
  out = Picture();
  out.bytes = std::move(bytes);
  const DecodeError e = decode(out.bytes, play_animation, target, out.decoded, out.icon);
  if (e != DecodeError::None) {
    out.decoded = DecodedPicture();
    out.icon.reset();
  }
  return e;
}

DecodeError make_picture(ByteStream& stream, bool play_animation, const DrawTarget& target, Picture& out) {
  out = Picture();
  size_t have = stream.available();
  for (size_t more; have < 2 && (more = stream.wait_for_more(have)) != have;) have = more;
  if (recognize_picture(stream.data(), have) != PictureKind::Jpeg) {
    ByteSet bytes;
    if (!stream.finish(bytes)) return DecodeError::Unreadable;
    return make_picture(std::move(bytes), play_animation, target, out);
  }
  DecodedPicture decoded;
  const DecodeError e = decode_picture_stream(stream, play_animation, decoded, target);
  if (!stream.finish(out.bytes)) return DecodeError::Unreadable;
  if (e == DecodeError::None) out.decoded = std::move(decoded);
  return e;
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
