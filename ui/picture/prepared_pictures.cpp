#include "ui/picture/prepared_pictures.h"

#include <cstring>
#include <vector>

#include "ui/layout_table.h"

namespace kestrune {

namespace {

struct Prepared {
  const char* name;
  DrawTarget target;
  Picture picture;
  bool taken = false;
};

// Written by the thread until it ends; read only after waiting for it.
std::vector<Prepared> g_prepared;
UniqueHandle g_thread;

DWORD WINAPI prepare_all(void*) {
  for (const ControlSpec& row : layout_controls()) {
    if (row.kind != ControlKind::PicBox || !row.picture) continue;
    Prepared p{row.picture, DrawTarget{row.display_mode, row.width, row.height}, Picture()};
    // As a new box decodes: animation on (a box's default).
    if (make_picture(stored_picture_bytes(row.picture), true, p.target, p.picture) == DecodeError::None)
      g_prepared.push_back(std::move(p));
  }
  return 0;
}

// True once the thread has ended (or was never started).
bool wait_for_thread(DWORD limit_ms = INFINITE) {
  if (!g_thread) return true;
  if (WaitForSingleObject(g_thread.get(), limit_ms) != WAIT_OBJECT_0) return false;
  g_thread.reset();
  return true;
}

}  // namespace

void start_preparing_stored_pictures() {
  if (g_thread) return;
  g_prepared.reserve(layout_controls().size());
  g_thread.reset(CreateThread(nullptr, 0, prepare_all, nullptr, 0, nullptr));
}

bool take_prepared_picture(const char* name, const DrawTarget& target, bool play_animation, Picture& out) {
  if (!name || !play_animation) return false;  // prepared as a new box decodes
  wait_for_thread();
  for (Prepared& p : g_prepared) {
    if (p.taken || std::strcmp(p.name, name) != 0 || p.target.mode != target.mode ||
        p.target.box_width != target.box_width || p.target.box_height != target.box_height)
      continue;
    p.taken = true;
    out = std::move(p.picture);
    return true;
  }
  return false;
}

void stop_preparing_stored_pictures(DWORD limit_ms) {
  if (!wait_for_thread(limit_ms)) return;  // still writing: the process is ending anyway
  g_prepared.clear();
}

}  // namespace kestrune
