#include "actions/file_io.h"

#include <windows.h>

#include <algorithm>

#include "ui/win32_handles.h"

namespace kestrune {

ByteSet read_file(const std::string& path) {
  if (path.empty()) return {};
  // Others may read the file meanwhile, but not write it.
  UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return {};
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
      static_cast<uint64_t>(size.QuadPart) > kMaxReadFileSize)
    return {};
  ByteSet bytes;
  try {
    bytes.resize(static_cast<size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    return {};
  }
  size_t total = 0;
  while (total < bytes.size()) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - total, 1u << 24));
    if (!ReadFile(file.get(), bytes.data() + total, want, &got, nullptr)) return {};
    if (got == 0) break;  // the file shrank: keep what arrived
    total += got;
  }
  bytes.resize(total);
  return bytes;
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

bool write_file(const std::string& path, std::initializer_list<const ByteSet*> parts) {
  if (path.empty()) return false;
  const std::string temporary = path + ".saving";
  UniqueFile file(CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  bool ok = true;
  for (const ByteSet* part : parts)
    if (ok && part) ok = write_all(file.get(), *part);
  ok = file.close() && ok;
  if (ok) ok = MoveFileExA(temporary.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) DeleteFileA(temporary.c_str());
  return ok;
}

}  // namespace kestrune
