#include "app/startup_steps.h"

#include <windows.h>
#include <ole2.h>

#include <iterator>
#include <memory>

#include "app/fatal_error.h"
#include "app/gdiplus_start.h"
#include "app/run_directory.h"
#include "app/shell_texts.h"
#include "ui/layout_table.h"
#include "ui/picture/prepared_pictures.h"

namespace kestrune {

namespace {

// OLE for this thread, from the start-up step to release_startup_resources().
class OleSession {
 public:
  OleSession() : ok_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~OleSession() { if (ok_) OleUninitialize(); }
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;

 private:
  bool ok_;
};
std::unique_ptr<OleSession> g_ole;

// The GUI thread failed: OLE is released, but the stored-pictures thread is waited for a
// second at most: it may be stuck, or failing itself (and then waiting for this thread to
// end the process).
void release_for_fatal_error() {
  stop_preparing_stored_pictures(1000);
  g_ole.reset();
}

// The layout is compiled in; what can be missing is the pictures it names.
void check_layout() {
  for (const ControlSpec& c : layout_controls())
    if (c.picture && !FindResourceA(GetModuleHandleA(nullptr), c.picture, MAKEINTRESOURCEA(10)))
      fatal_error(texts::kLayoutUnreadable, 0);
}

const StartupStep kSteps[] = {
    // Decoding the stored pictures takes as long as the rest of start-up: it runs alongside.
    {"stored pictures decoded on a thread", start_preparing_stored_pictures},
    {"clean-up for fatal errors", [] { set_fatal_cleanup(release_for_fatal_error); }},
    {"OleInitialize", [] { g_ole = std::make_unique<OleSession>(); }},
    {"run directory", record_run_directory},
    {"layout pictures present", check_layout},
    {"GdiPlus.dll and GdiplusStartup", start_gdiplus},
};

}  // namespace

const StartupStep* startup_steps(size_t& count) {
  count = std::size(kSteps);
  return kSteps;
}

void release_startup_resources() {
  stop_preparing_stored_pictures();
  g_ole.reset();
}

}  // namespace kestrune
