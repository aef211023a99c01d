#include "app/gdiplus_start.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/fatal_error.h"
#include "app/fatal_error_text.h"
#include "app/run_directory.h"

namespace kestrune {

namespace {

// The external entry table: one entry, filled at its first use.
struct ExternalEntry {
  const char* library;
  const char* entry;
  HMODULE module;
  FARPROC address;
};
ExternalEntry g_gdiplus_startup = {"GdiPlus.dll", "GdiplusStartup", nullptr, nullptr};

// Written by GdiplusStartup, never read. A ULONG_PTR: pointer-sized in a 64-bit program.
ULONG_PTR g_gdiplus_token = 0;

// The GDI+ flat interface's GdiplusStartupInput (16 bytes).
struct StartupInput {
  uint32_t version;
  void* debug_event_callback;
  int32_t suppress_background_thread;
  int32_t suppress_external_codecs;
};
static_assert(sizeof(StartupInput) == (sizeof(void*) == 4 ? 16 : 24),
              "GdiplusStartupInput: 16 bytes in a 32-bit program, 24 in a 64-bit one");

using StartupFn = int(WINAPI*)(ULONG_PTR* token, const StartupInput* input, void* output);

FARPROC resolve(ExternalEntry& e) {
  if (e.address) return e.address;
  HMODULE module = nullptr;
  if (auto dir = run_directory()) module = LoadLibraryA((*dir + "\\" + e.library).c_str());
  if (!module) module = LoadLibraryA(e.library);
  FARPROC address = module ? GetProcAddress(module, e.entry) : nullptr;
  if (!address) fatal_error(missing_entry_message(e.library, e.entry), 0);
  e.module = module;
  e.address = address;
  return address;
}

}  // namespace

void start_gdiplus() {
  auto startup = reinterpret_cast<StartupFn>(reinterpret_cast<void*>(resolve(g_gdiplus_startup)));
  auto* input = static_cast<StartupInput*>(std::calloc(1, sizeof(StartupInput)));
  if (!input) fatal_error(out_of_memory_message(sizeof(StartupInput)), 0);
  input->version = 1;
  startup(&g_gdiplus_token, input, nullptr);  // status ignored on purpose
  std::free(input);
}

void clear_external_entries() {
  g_gdiplus_startup.module = nullptr;
  g_gdiplus_startup.address = nullptr;
}

}  // namespace kestrune
