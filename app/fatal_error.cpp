#include "app/fatal_error.h"

#include <windows.h>

#include "app/fatal_error_text.h"
#include "app/shell_texts.h"

namespace kestrune {

namespace {
void (*g_cleanup)() = nullptr;
}

void set_fatal_cleanup(void (*cleanup)()) { g_cleanup = cleanup; }

void fatal_error(const std::string& message, int32_t code) {
  const std::string text = fatal_error_text(message, code);
  MessageBoxA(nullptr, text.c_str(), texts::kFatalTitle, MB_ICONERROR);
  if (g_cleanup) g_cleanup();
  ExitProcess(static_cast<UINT>(-1));
}

}  // namespace kestrune
