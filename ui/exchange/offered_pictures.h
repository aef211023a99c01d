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

struct VirtualFile {
  std::u16string name;      // as stored (FileGroupDescriptorA's bytes widened one to one)
  bool folder = false;      // a folder entry: nothing to read
  bool size_known = false;  // the descriptor states its size
  uint64_t size = 0;
};

// Reads a FILEGROUPDESCRIPTORW (`wide`) or FILEGROUPDESCRIPTORA block. False when the
// block is shorter than its count of entries says.
bool parse_file_group_descriptor(const uint8_t* data, size_t size, bool wide, std::vector<VirtualFile>& out);

}  // namespace kestrune
