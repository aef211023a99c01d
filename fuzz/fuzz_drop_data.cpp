// A drop or paste without a file list, from what is offered to the picture the box shows.
// The first byte says which formats are offered (bits: virtual files, PNG, DIBV5, DIB, file
// list); then come length-prefixed pieces (16-bit little-endian lengths, cut short at the
// end): the file-group descriptor, the PNG, the DIBV5, the DIB, and the virtual files'
// contents in order. The first source in the program's order that gives bytes is taken, as
// the drop handler takes it; bitmap data becomes an image file on the import's side, and the
// result is decoded for a box, animation on.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "actions/bitmap_data.h"
#include "ui/exchange/file_limits.h"
#include "ui/exchange/offered_pictures.h"
#include "ui/picture/core/picture_decoder.h"

namespace {

struct Piece {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

std::vector<Piece> split(const uint8_t* data, size_t size) {
  std::vector<Piece> pieces;
  while (size >= 2) {
    size_t length = data[0] | size_t{data[1]} << 8;
    data += 2;
    size -= 2;
    if (length > size) length = size;
    pieces.push_back({data, length});
    data += length;
    size -= length;
  }
  return pieces;
}

// The first virtual file the handler would take among the entries it tries: not a folder,
// not stated too large, its bytes there (no more than its stated size) and recognised as a
// picture.
bool virtual_picture_in(const kestrune::FileGroupDescriptor& list, const std::vector<Piece>& contents, Piece& out) {
  for (uint32_t i = 0; i < list.entries_tried() && i < contents.size(); ++i) {
    const kestrune::VirtualFile file = list.entry(i);
    if (file.folder || (file.size_known && file.size > kestrune::kMaxReadFileSize)) continue;
    Piece bytes = contents[i];
    if (file.size_known && file.size && file.size < bytes.size) bytes.size = size_t(file.size);
    if (bytes.size == 0 || kestrune::recognize_picture(bytes.data, bytes.size) == kestrune::PictureKind::Unknown)
      continue;
    out = bytes;
    return true;
  }
  return false;
}

bool virtual_picture(const Piece& descriptor, const std::vector<Piece>& contents, Piece& out) {
  for (bool wide : {true, false}) {
    const kestrune::FileGroupDescriptor list(descriptor.data, descriptor.size, wide);
    if (list.whole()) return virtual_picture_in(list, contents, out);
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  kestrune::Offered offered;
  offered.virtual_files = data[0] & 1;
  offered.png = data[0] & 2;
  offered.dibv5 = data[0] & 4;
  offered.dib = data[0] & 8;
  offered.file_list = data[0] & 16;
  std::vector<Piece> pieces = split(data + 1, size - 1);
  pieces.resize(pieces.size() < 4 ? 4 : pieces.size());
  const std::vector<Piece> contents(pieces.begin() + 4, pieces.end());

  for (kestrune::PictureSource source : kestrune::sources_in_order(offered)) {
    Piece chosen;
    switch (source) {
      case kestrune::PictureSource::FileList: return 0;  // files are read from disk, not here
      case kestrune::PictureSource::VirtualFile:
        if (!virtual_picture(pieces[0], contents, chosen)) continue;
        break;
      case kestrune::PictureSource::Png: chosen = pieces[1]; break;
      case kestrune::PictureSource::DibV5: chosen = pieces[2]; break;
      case kestrune::PictureSource::Dib: chosen = pieces[3]; break;
    }
    if (chosen.size == 0) continue;  // an empty block is no copy: the next source is tried
    std::vector<uint8_t> file(chosen.data, chosen.data + chosen.size);
    if (source == kestrune::PictureSource::DibV5 || source == kestrune::PictureSource::Dib) {
      std::vector<uint8_t> converted;
      if (kestrune::bitmap_data_to_file(file.data(), file.size(), source == kestrune::PictureSource::DibV5,
                                        converted) != kestrune::DecodeError::None)
        return 0;
      file.swap(converted);
    }
    kestrune::DecodedPicture picture;
    const kestrune::DecodeError e = kestrune::decode_picture(file.data(), file.size(), true, picture,
                                                             kestrune::DrawTarget{0, 96, 96});
    const bool icon = picture.kind == kestrune::PictureKind::Icon || picture.kind == kestrune::PictureKind::Cursor;
    if (e == kestrune::DecodeError::None && !icon && picture.image.empty()) __builtin_trap();  // shown, but empty
    return 0;
  }
  return 0;
}
