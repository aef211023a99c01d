// Reading a dropped file whole and writing the saved picture.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "actions/file_limits.h"
#include "ui/picture/core/byte_stream.h"
#include "ui/property_value.h"
#include "ui/win32_handles.h"

namespace kestrune {

// The whole file, or an empty byte set when it cannot be read (FileReader below says why).
ByteSet read_file(const std::string& path);

// A file read on a thread of its own, a chunk at a time, while a decoder takes its bytes as
// they arrive (byte_stream.h): the reading overlaps the decoding.
class FileReader final : public ByteStream {
 public:
  // Opens the file and makes room for it; failure() says why it could not start.
  explicit FileReader(const std::string& path);
  ~FileReader() override;  // waits for the reading to end
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  ReadFailure failure() const { return failure_; }
  const uint8_t* data() const override { return data_; }
  size_t available() const override { return available_.load(std::memory_order_acquire); }
  size_t wait_for_more(size_t have) override;
  bool finish(ByteSet& bytes) override;

 private:
  static DWORD WINAPI thread_main(void* self);
  void read_all();
  void wait_for_reader();

  ReadFailure failure_ = ReadFailure::None;
  UniqueFile file_;
  ByteSet bytes_;  // room reserved for the whole file: data_ stays put while it fills
  const uint8_t* data_ = nullptr;
  std::atomic<size_t> available_{0};
  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE arrived_ = CONDITION_VARIABLE_INIT;
  bool ended_ = false;  // guarded by lock_
  bool read_ok_ = true;
  UniqueHandle reader_;
};

// Writes the byte sets in order to `path`, replacing it only once everything was written:
// the bytes go to a temporary file beside it, which then takes the target's place. True
// when the file was written in full; on failure an earlier file is left as it was.
bool write_file(const std::string& path, std::initializer_list<const ByteSet*> parts);

}  // namespace kestrune
