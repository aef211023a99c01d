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

// GdiPlus.dll from the program's directory first, then the system's. It is never unloaded:
// GDI+ is started and never shut down, and its background thread runs inside it.
FARPROC gdiplus_startup_entry() {
  const char kLibrary[] = "GdiPlus.dll", kEntry[] = "GdiplusStartup";
  HMODULE module = nullptr;
  if (auto dir = run_directory_wide()) module = LoadLibraryW((*dir + L"\\GdiPlus.dll").c_str());
  if (!module) module = LoadLibraryA(kLibrary);
  FARPROC address = module ? GetProcAddress(module, kEntry) : nullptr;
  if (!address) fatal_error(missing_entry_message(kLibrary, kEntry), 0);
  return address;
}

}  // namespace

void start_gdiplus() {
  auto startup = reinterpret_cast<StartupFn>(reinterpret_cast<void*>(gdiplus_startup_entry()));
  auto* input = static_cast<StartupInput*>(std::calloc(1, sizeof(StartupInput)));
  if (!input) fatal_error(out_of_memory_message(sizeof(StartupInput)), 0);
  input->version = 1;
  startup(&g_gdiplus_token, input, nullptr);  // status ignored on purpose
  std::free(input);
}

}  // namespace kestrune
