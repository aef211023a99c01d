// The picture as it leaves the program (copied or dragged out): the formats it is offered
// in, in their order, and the virtual-file list (FileGroupDescriptorW) that lets a folder
// make a file of it. Portable: the descriptor's bytes are written here, field by field.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/byte_set.h"

namespace kestrune {

// One picture in every form it is offered in; the owner fills it in, the data object serves it.
struct OutgoingPicture {
  ByteSet dib;                // CF_DIB: the information header and the 24-bit rows
  ByteSet png;                // the registered "PNG" format, and the virtual file's bytes
  std::u16string file_name;   // the virtual file's name, as a folder makes it
};

enum class OutgoingFormat {
  Png,             // "PNG": lossless, what picture programs and browsers look for first
  Dib,             // CF_DIB: what every program that takes a picture understands
  FileDescriptor,  // "FileGroupDescriptorW": one virtual file, named
  FileContents,    // "FileContents", index 0: its bytes (the PNG)
};

// Receivers that take the first format they know should get the picture itself before the
// file (a chat's input shows it; only the shell, which asks for the file, makes a file).
inline constexpr std::array<OutgoingFormat, 4> kOutgoingOrder = {
    OutgoingFormat::Png, OutgoingFormat::Dib, OutgoingFormat::FileDescriptor, OutgoingFormat::FileContents};

// FILEGROUPDESCRIPTORW: a count of 1, then one FILEDESCRIPTORW of 592 bytes.
inline constexpr size_t kFileGroupDescriptorWSize = 4 + 592;
// The longest name a descriptor holds (MAX_PATH units with the terminator).
inline constexpr size_t kMaxDescriptorName = 259;

// The descriptor of one file of `size` bytes named `name`, its size stated (FD_FILESIZE)
// and its progress shown by the receiver (FD_PROGRESSUI). Empty when the name is empty,
// too long or holds a terminator.
ByteSet file_group_descriptor_w(const std::u16string& name, uint64_t size);

}  // namespace kestrune
