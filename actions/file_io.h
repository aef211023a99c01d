// Reading a dropped file whole and writing the saved picture.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "ui/exchange/file_limits.h"
#include "ui/picture/core/byte_stream.h"
#include "ui/property_value.h"
#include "ui/win32_handles.h"

namespace kestrune {

// The whole file, or an empty byte set when it cannot be read (FileReader below says why).
// Paths reach the system in UTF-16; a code page 936 path is converted first.
ByteSet read_file(const std::wstring& path);
ByteSet read_file(const std::string& path);

// A file read on a thread of its own, a chunk at a time, while a decoder takes its bytes as
// they arrive (byte_stream.h): the reading overlaps the decoding. No wait is without a
// limit: stop() ends the reading (also a ReadFile that hangs), and a read that makes no
// progress for `stall_limit_ms` ends as a failed read. What the reading thread uses it
// shares with this object, so an object destroyed while a read still hangs leaves the
// thread nothing freed to touch.
class FileReader final : public ByteStream {
 public:
  static constexpr unsigned long kStallLimitMs = 30000;

  // Opens the file and makes room for it; failure() says why it could not start.
  explicit FileReader(const std::wstring& path, unsigned long stall_limit_ms = kStallLimitMs);
  explicit FileReader(const std::string& path, unsigned long stall_limit_ms = kStallLimitMs);  // code page 936
  ~FileReader() override;  // stops the reading and waits a little for it to end
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  ReadFailure failure() const { return failure_; }
  const uint8_t* data() const override { return data_; }
  size_t available() const override;
  size_t wait_for_more(size_t have) override;
  bool finish(ByteSet& bytes) override;
  void stop() override;
  // How many bytes were read from the file: all of it, or less after stop().
  size_t bytes_read() const { return available(); }

 private:
  struct Shared;
  static DWORD WINAPI reader_main(void* shared);
  ReadFailure failure_ = ReadFailure::None;
  const uint8_t* data_ = nullptr;
  unsigned long stall_limit_ms_;
  std::shared_ptr<Shared> shared_;
  UniqueHandle reader_;
};

// Writes the byte sets in order to `path`, replacing it only once everything was written:
// the bytes go to a temporary file beside it, which then takes the target's place. True
// when the file was written in full; on failure an earlier file is left as it was.
bool write_file(const std::wstring& path, std::initializer_list<const ByteSet*> parts);
bool write_file(const std::string& path, std::initializer_list<const ByteSet*> parts);  // code page 936

}  // namespace kestrune
