// End-to-end driver: runs one scenario (scenarios/) against a copy of Kestrune.exe in a fresh
// directory, checking the exact texts, window places, pixels and saved bytes.
//   kestrune_driver SCENARIO KESTRUNE_EXE [ARGUMENT...]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "scenarios.h"
#include "support.h"

using namespace e2e;

namespace {

// One runnable scenario: its command-line name, the arguments usage shows for it, and an adapter
// that calls it.
struct Scenario {
  const char* name;
  const char* arguments;  // after KESTRUNE_EXE, for the usage line
  // Every adapter gets the executable and the third and fourth command-line arguments, empty when
  // absent, and passes on only the ones its scenario takes.
  int (*run)(const std::string& exe, const std::string& a, const std::string& b);
};

// Searched by exact name in main; the order here is the order usage prints.
const Scenario kScenarios[] = {
    {"startup", "", [](const std::string& exe, const std::string&, const std::string&) { return scenario_startup(exe); }},
    {"missing-gdiplus", "[STAND_IN_DLL]",
     [](const std::string& exe, const std::string& a, const std::string&) { return scenario_missing_gdiplus(exe, a); }},
    {"save", "", [](const std::string& exe, const std::string&, const std::string&) { return scenario_save(exe); }},
    {"save-at-root", "DRIVE",
     [](const std::string& exe, const std::string& a, const std::string&) { return scenario_save_at_root(exe, a); }},
    {"save-elsewhere", "WRITABLE_DIR",
     [](const std::string& exe, const std::string& a, const std::string&) { return scenario_save_elsewhere(exe, a); }},
    {"soak", "", [](const std::string& exe, const std::string&, const std::string&) { return scenario_soak(exe); }},
    {"about", "", [](const std::string& exe, const std::string&, const std::string&) { return scenario_about(exe); }},
    {"drop-images", "DATA_DIR",
     [](const std::string& exe, const std::string& a, const std::string&) { return scenario_drop_images(exe, a); }},
    {"drop-formats", "DATA_DIR",
     [](const std::string& exe, const std::string& a, const std::string&) { return scenario_drop_formats(exe, a); }},
    {"drop-rejects", "DATA_DIR",
     [](const std::string& exe, const std::string& a, const std::string&) { return scenario_drop_rejects(exe, a); }},
    {"drop-huge", "DATA_DIR",
     [](const std::string& exe, const std::string& a, const std::string&) { return scenario_drop_huge(exe, a); }},
    {"drop-on-buttons", "DATA_DIR [ROUNDS]",
     [](const std::string& exe, const std::string& a, const std::string& b) {
       // ROUNDS defaults to 20 when not given; atoi turns anything that is not a number into 0.
       return scenario_drop_on_buttons(exe, a, b.empty() ? 20 : std::atoi(b.c_str()));
     }},
    {"paste-and-dialog", "DATA_DIR",
     [](const std::string& exe, const std::string& a, const std::string&) { return scenario_paste_and_dialog(exe, a); }},
    {"copy-out", "", [](const std::string& exe, const std::string&, const std::string&) { return scenario_copy_out(exe); }},
    {"drag-out", "", [](const std::string& exe, const std::string&, const std::string&) { return scenario_drag_out(exe); }},
    {"drop-long-list", "DATA_DIR",
     [](const std::string& exe, const std::string& a, const std::string&) { return scenario_drop_long_list(exe, a); }},
    {"paste-held", "",
     [](const std::string& exe, const std::string&, const std::string&) { return scenario_paste_held(exe); }},
    {"drop-data", "DATA_DIR",
     [](const std::string& exe, const std::string& a, const std::string&) { return scenario_drop_data(exe, a); }},
    {"wide-names", "DATA_DIR",
     [](const std::string& exe, const std::string& a, const std::string&) { return scenario_wide_names(exe, a); }},
    {"closing", "DATA_DIR",
     [](const std::string& exe, const std::string& a, const std::string&) { return scenario_closing(exe, a); }},
    {"demo", "PICTURE OUT_DIR",
     [](const std::string& exe, const std::string& a, const std::string& b) { return scenario_demo(exe, a, b); }},
};

// Lists every scenario with its arguments on stderr; exit code 2 tells a misuse apart from a
// failed run, which returns 1.
int usage() {
  fprintf(stderr, "usage: kestrune_driver SCENARIO KESTRUNE_EXE [ARGUMENT...], where SCENARIO is one of\n");
  for (const Scenario& s : kScenarios) fprintf(stderr, "  %s KESTRUNE_EXE %s\n", s.name, s.arguments);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Unbuffered, so each progress line appears as soon as it is printed.
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 3) return usage();
  const std::string name = argv[1], exe = argv[2];
  // Missing optional arguments become empty strings, which the adapters pass on as they are.
  const std::string a = argc > 3 ? argv[3] : "", b = argc > 4 ? argv[4] : "";
  const Scenario* scenario = nullptr;
  for (const Scenario& s : kScenarios)
    if (name == s.name) scenario = &s;
  // An unknown name, a different letter case included, prints the usage.
  if (!scenario) return usage();
  // The drops on the buttons are a hundred rounds, about a second each.
  start_watchdog(name == "demo" ? 60000 : name == "drop-on-buttons" ? 400000 : 90000);
  // Tests run by hand meanwhile must not catch our drops or cover what we capture.
  // KESTRUNE_E2E_SHARED_DESKTOP=1 runs on the desktop Wine was started with instead, as a
  // user's programs do (wine explorer /desktop=NAME,SIZE kestrune_driver.exe ...).
  const char* shared = std::getenv("KESTRUNE_E2E_SHARED_DESKTOP");
  // Only a value starting with '1' asks for the shared desktop; otherwise an own desktop named
  // KestruneE2E is tried, and the run goes on on the shared one when that fails.
  if (shared && *shared == '1') printf("note: running on the shared desktop, as asked\n");
  else if (!use_own_desktop("KestruneE2E")) printf("note: running on the shared desktop\n");
  // A Failure ends the scenario at once; checks that fail without throwing are only counted, and
  // the scenario's return value is not used.
  try {
    scenario->run(exe, a, b);
  } catch (const Failure& e) {
    // FAIL with its reason is the last line of a run that stopped early.
    printf("FAIL %s\n", e.what());
    return 1;
  }
  // Otherwise the exit code is 1 when any counted check failed and 0 when none did.
  printf("%s: %d failed check(s)\n", name.c_str(), failures());
  return failures() ? 1 : 0;
}
