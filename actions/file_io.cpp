#include "actions/file_io.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "app/wide_text.h"
#include "ui/memory_policy.h"
#include "ui/win32_handles.h"

namespace kestrune {

ByteSet read_file(const std::wstring& path) {
  FileReader file(path);
  ByteSet bytes;
  file.finish(bytes);  // left empty when the file could not be read
  return bytes;
}

ByteSet read_file(const std::string& path) { return read_file(widen(path)); }

// What the reading thread and the reader share. The thread holds a reference of its own,
// so a reader given up on (a read that hangs past every limit) frees nothing it uses.
struct FileReader::Shared {
  UniqueFile file;
  ByteSet bytes;  // room reserved for the whole file: its data stays put while it fills
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
  // Guarded by lock:
  size_t available = 0;
  bool ended = false;
  bool read_ok = true;
  bool stopped = false;

  void read_all();
  void end_reading(bool ok) {
    {
      SrwExclusive hold(lock);
      read_ok = read_ok && ok;
      ended = true;
    }
    WakeAllConditionVariable(&changed);
  }
};

// The reading thread: takes over the reference it was handed.
DWORD WINAPI FileReader::reader_main(void* shared) {
  std::shared_ptr<Shared> own = std::move(*static_cast<std::shared_ptr<Shared>*>(shared));
  delete static_cast<std::shared_ptr<Shared>*>(shared);
  own->read_all();
  return 0;
}

FileReader::FileReader(const std::string& path, unsigned long stall_limit_ms)
    : FileReader(widen(path), stall_limit_ms) {}

FileReader::FileReader(const std::wstring& path, unsigned long stall_limit_ms)
    : stall_limit_ms_(stall_limit_ms), shared_(std::make_shared<Shared>()) {
  Shared& s = *shared_;
  s.ended = true;  // until the reading starts
  if (!path.empty())
    s.file = UniqueFile(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  LARGE_INTEGER size{};
  if (!s.file.valid() || !GetFileSizeEx(s.file.get(), &size) || size.QuadPart <= 0) {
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
    s.bytes.reserve(static_cast<size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    failure_ = ReadFailure::OutOfMemory;
    return;
  }
  data_ = s.bytes.data();
  s.ended = false;
  // The thread owns a reference to the shared state; a small stack, as its chunk is on the heap.
  auto* for_thread = new std::shared_ptr<Shared>(shared_);
  reader_.reset(CreateThread(nullptr, 64u << 10, reader_main, for_thread, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!reader_) {  // no thread to spare: read it all now
    delete for_thread;
    s.read_all();
  }
}

FileReader::~FileReader() {
  stop();
  // The reading ends at its next chunk, or at once when a cancelled ReadFile returns; a
  // read that hangs past even that is left to its thread, which owns what it uses.
  if (reader_) WaitForSingleObject(reader_.get(), 500);
}

void FileReader::stop() {
  {
    SrwExclusive hold(shared_->lock);
    if (shared_->stopped) return;
    shared_->stopped = true;
  }
  WakeAllConditionVariable(&shared_->changed);
  // A ReadFile that waits on a slow or hung device is called off.
  if (reader_) CancelSynchronousIo(reader_.get());
}

// Fills the reserved room chunk by chunk (it never grows past it, so the data stays put) and
// announces each chunk. The first touch of each new page happens here, not in the decoder.
void FileReader::Shared::read_all() {
  // Small enough to come from the heap's free space rather than pages of its own.
  constexpr size_t kChunk = 256u << 10;
  std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[kChunk]);
  bool ok = chunk != nullptr;
  while (ok && bytes.size() < bytes.capacity()) {
    {
      SrwExclusive hold(lock);
      if (stopped) break;
    }
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.capacity() - bytes.size(), kChunk));
    if (!ReadFile(file.get(), chunk.get(), want, &got, nullptr)) ok = false;
    if (!ok || got == 0) break;  // the file shrank: what arrived is all there is
    bytes.insert(bytes.end(), chunk.get(), chunk.get() + got);
    {
      SrwExclusive hold(lock);
      available = bytes.size();
    }
    WakeAllConditionVariable(&changed);
  }
  end_reading(ok);
}

size_t FileReader::available() const {
  SrwExclusive hold(shared_->lock);
  return shared_->available;
}

size_t FileReader::wait_for_more(size_t have) {
  Shared& s = *shared_;
  SrwExclusive hold(s.lock);
  DWORD quiet_since = GetTickCount();
  size_t seen = s.available;
  while (!s.ended && !s.stopped && s.available <= have) {
    SleepConditionVariableSRW(&s.changed, hold.lock(), 250, 0);
    if (s.available != seen) {
      seen = s.available;
      quiet_since = GetTickCount();
    } else if (GetTickCount() - quiet_since >= stall_limit_ms_) {
      // No progress for a long time: the read counts as failed, and the reading stops.
      s.read_ok = false;
      s.stopped = true;
      if (reader_) CancelSynchronousIo(reader_.get());
    }
  }
  return s.available;
}

bool FileReader::finish(ByteSet& bytes) {
  if (failure_ != ReadFailure::None) return false;
  // Waits for the end, with the same stall limit as any other wait for bytes.
  for (size_t have = available(), more; (more = wait_for_more(have)) != have;) have = more;
  Shared& s = *shared_;
  SrwExclusive hold(s.lock);
  // Stopped before the end: the bytes are not handed over, and only a failed read counts.
  if (s.stopped) return s.read_ok;
  // Ended: the thread touches the bytes no more.
  if (!s.read_ok || s.bytes.empty()) return false;
  bytes = std::move(s.bytes);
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
UniqueFile create_temporary_beside(const std::wstring& path, std::wstring& name) {
  static unsigned counter = 0;
  const unsigned long process = GetCurrentProcessId();
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = path + L"." + std::to_wstring(process) + L"-" + std::to_wstring(++counter) + L".saving";
    UniqueFile file(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid() || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return UniqueFile();
}

bool write_file(const std::wstring& path, std::initializer_list<const ByteSet*> parts) {
  if (path.empty()) return false;
  std::wstring temporary;
  UniqueFile file = create_temporary_beside(path, temporary);
  if (!file.valid()) return false;
  bool ok = true;
  for (const ByteSet* part : parts)
    if (ok && part) ok = write_all(file.get(), *part);
  // On the disk before it replaces the old picture: a power cut right after the move must
  // not leave an empty file where a whole one was.
  ok = ok && FlushFileBuffers(file.get());
  ok = file.close() && ok;
  if (ok) ok = MoveFileExW(temporary.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

bool write_file(const std::string& path, std::initializer_list<const ByteSet*> parts) {
  return write_file(widen(path), parts);
}

}  // namespace kestrune
