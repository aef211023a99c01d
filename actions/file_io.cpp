#include "actions/file_io.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "ui/memory_policy.h"
#include "ui/win32_handles.h"

namespace kestrune {

ByteSet read_file(const std::string& path) {
  FileReader file(path);
  ByteSet bytes;
  file.finish(bytes);  // left empty when the file could not be read
  return bytes;
}

FileReader::FileReader(const std::string& path)
    : file_(path.empty() ? INVALID_HANDLE_VALUE
                         : CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {
  ended_ = true;  // until the reading starts
  LARGE_INTEGER size{};
  if (!file_.valid() || !GetFileSizeEx(file_.get(), &size) || size.QuadPart <= 0) {
    failure_ = ReadFailure::Unreadable;
    return;
  }
  // The stated size, so a sparse file over the limit is refused before anything is read.
  if (static_cast<uint64_t>(size.QuadPart) > kMaxReadFileSize) {
    failure_ = ReadFailure::TooLarge;
    return;
  }
  try {
    FileSizedAllocations file_sized;
    bytes_.reserve(static_cast<size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    failure_ = ReadFailure::OutOfMemory;
    return;
  }
  data_ = bytes_.data();
  ended_ = false;
  // A small stack: the reader keeps its chunk on the heap.
  reader_.reset(CreateThread(nullptr, 64u << 10, thread_main, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!reader_) read_all();  // no thread to spare: read it all now
}

FileReader::~FileReader() { wait_for_reader(); }

DWORD WINAPI FileReader::thread_main(void* self) {
  static_cast<FileReader*>(self)->read_all();
  return 0;
}

void FileReader::wait_for_reader() {
  if (!reader_) return;
  WaitForSingleObject(reader_.get(), INFINITE);
  reader_.reset();
}

// Fills the reserved room chunk by chunk (it never grows past it, so data_ stays put) and
// announces each chunk. The first touch of each new page happens here, not in the decoder.
void FileReader::read_all() {
  // Small enough to come from the heap's free space rather than pages of its own.
  constexpr size_t kChunk = 256u << 10;
  std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[kChunk]);
  bool ok = chunk != nullptr;
  while (ok && bytes_.size() < bytes_.capacity()) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes_.capacity() - bytes_.size(), kChunk));
    if (!ReadFile(file_.get(), chunk.get(), want, &got, nullptr)) ok = false;
    if (!ok || got == 0) break;  // the file shrank: what arrived is all there is
    bytes_.insert(bytes_.end(), chunk.get(), chunk.get() + got);
    {
      SrwExclusive hold(lock_);
      available_.store(bytes_.size(), std::memory_order_release);
    }
    WakeAllConditionVariable(&arrived_);
  }
  {
    SrwExclusive hold(lock_);
    read_ok_ = ok;
    ended_ = true;
  }
  WakeAllConditionVariable(&arrived_);
}

size_t FileReader::wait_for_more(size_t have) {
  SrwExclusive hold(lock_);
  while (!ended_ && available_.load(std::memory_order_acquire) <= have)
    SleepConditionVariableSRW(&arrived_, hold.lock(), INFINITE, 0);
  return available_.load(std::memory_order_acquire);
}

bool FileReader::finish(ByteSet& bytes) {
  wait_for_reader();
  file_.close();
  if (failure_ != ReadFailure::None || !read_ok_ || bytes_.empty()) return false;
  bytes = std::move(bytes_);
  return true;
}

namespace {
bool write_all(HANDLE file, const ByteSet& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD wrote = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!WriteFile(file, bytes.data() + done, want, &wrote, nullptr) || wrote == 0) return false;
    done += wrote;
  }
  return true;
}
}  // namespace

// A new, empty temporary file beside `path`, named after it, the process and a counter,
// so that a leftover from an earlier run (even a read-only one) never stands in the way.
UniqueFile create_temporary_beside(const std::string& path, std::string& name) {
  static unsigned counter = 0;
  const unsigned long process = GetCurrentProcessId();
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = path + "." + std::to_string(process) + "-" + std::to_string(++counter) + ".saving";
    UniqueFile file(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid() || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return UniqueFile();
}

bool write_file(const std::string& path, std::initializer_list<const ByteSet*> parts) {
  if (path.empty()) return false;
  std::string temporary;
  UniqueFile file = create_temporary_beside(path, temporary);
  if (!file.valid()) return false;
  bool ok = true;
  for (const ByteSet* part : parts)
    if (ok && part) ok = write_all(file.get(), *part);
  // On the disk before it replaces the old picture: a power cut right after the move must
  // not leave an empty file where a whole one was.
  ok = ok && FlushFileBuffers(file.get());
  ok = file.close() && ok;
  if (ok) ok = MoveFileExA(temporary.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) DeleteFileA(temporary.c_str());
  return ok;
}

}  // namespace kestrune
