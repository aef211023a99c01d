/*
 * Measures this process's GDI objects, committed private memory and threads, so a test can compare
 * the counts before and after some work.
 */
#include "support/resource_counts.h"

#include <windows.h>
#include <tlhelp32.h>

int gdi_object_count() {
  const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  // A zero count falls back to probing each handle value below 0x10000 with GetObjectType and
  // counting those that name an object.
  if (counted != 0) return static_cast<int>(counted);
  int live = 0;
  for (ULONG_PTR index = 0; index < 0x10000; ++index)
    live += GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0;
  return live;
}

// Committed private pages, walked with VirtualQuery (Wine reports no PrivateUsage).
std::map<int, int> gdi_objects_by_type() {
  std::map<int, int> types;
  for (ULONG_PTR index = 0; index < 0x10000; ++index)
    if (const DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(index))) ++types[static_cast<int>(type)];
  return types;
}

size_t private_bytes() {
  size_t total = 0;
  MEMORY_BASIC_INFORMATION info;
  // Walks the address space region by region, from address zero until VirtualQuery fails past the
  // top.
  for (const char* at = nullptr; VirtualQuery(at, &info, sizeof info) == sizeof info;
       at = static_cast<const char*>(info.BaseAddress) + info.RegionSize) {
    if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
    // A zero-sized region would return the same address forever, so it ends the walk.
    if (info.RegionSize == 0) break;
  }
  return total;
}

int thread_count() {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 t = {};
  t.dwSize = sizeof t;
  int n = 0;
  // The snapshot lists every thread in the system; only those owned by this process are counted.
  for (BOOL ok = Thread32First(snap, &t); ok; ok = Thread32Next(snap, &t))
    n += t.th32OwnerProcessID == GetCurrentProcessId();
  CloseHandle(snap);
  return n;
}
