// What a drag or the clipboard offers, in the order the avatar takes it, and the virtual-file
// list (FileGroupDescriptor) that browsers, zip folders and mail programs offer instead of
// files on a disk. Portable: the descriptor is read with the bounds-checked byte reader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrune {

// The formats on offer that can carry a picture.
struct Offered {
  bool file_list = false;     // CF_HDROP
  bool virtual_files = false; // FileGroupDescriptorW or A, with FileContents
  bool png = false;           // the registered "PNG" format
  bool dibv5 = false;         // CF_DIBV5
  bool dib = false;           // CF_DIB
};

enum class PictureSource { FileList, VirtualFile, Png, DibV5, Dib };

// The sources to try, first one first: a file list goes alone, as it always has (its
// answer is the answer); otherwise virtual files, then PNG, then DIBV5, then DIB.
std::vector<PictureSource> sources_in_order(const Offered& offered);

// The picture formats on the clipboard in the order EnumClipboardFormats lists them (other
// formats left out). That is the order their owner put them there, and each format the
// system makes from another (a DIBV5 from a DIB, a DIB from a DIBV5) comes after the one
// it is made from.
// The sources a paste tries, first one first: a file list goes alone; then PNG; then the
// bitmap data the owner put there before the one the system made from it (a DIBV5 made from
// a 32-bit DIB would turn the DIB's unused fourth bytes into alpha).
std::vector<PictureSource> clipboard_sources_in_order(const std::vector<PictureSource>& listed);

// What the avatar needs of one entry of a virtual-file list. The names are never read: a
// picture is told by its first bytes.
struct VirtualFile {
  bool folder = false;      // a folder entry: nothing to read
  bool size_known = false;  // the descriptor states its size
  uint64_t size = 0;
};

// How many entries of a virtual-file list are tried at most, first ones first. Dragging a
// picture out of a browser or a mail offers one or a few; a list of thousands (a whole
// archive) is not searched to its end while the drag source waits.
inline constexpr uint32_t kMaxVirtualFilesTried = 32;

// A FILEGROUPDESCRIPTORW (`wide`) or FILEGROUPDESCRIPTORA block, read where it lies: only
// the entries tried are ever looked at, whatever count the block states.
class FileGroupDescriptor {
 public:
  FileGroupDescriptor(const uint8_t* data, size_t size, bool wide);
  // False when the block is shorter than its count of entries says.
  bool whole() const { return whole_; }
  // The entries to try: the block's count, at most kMaxVirtualFilesTried (0 when not whole).
  uint32_t entries_tried() const { return tried_; }
  // Entry `index` (below entries_tried()).
  VirtualFile entry(uint32_t index) const;

 private:
  const uint8_t* data_;
  size_t record_;
  bool whole_ = false;
  uint32_t tried_ = 0;
};

}  // namespace kestrune
