// Avatar imports run on a thread of their own: the in-process tests let one run to its end.
#pragma once

namespace kestrune {

// Pumps this thread's messages until no import runs and no drop waits (its message box
// shows meanwhile; a BoxWatcher closes it). False when that takes past a generous limit.
bool finish_avatar_import();

// import_avatar(dropped), then finish_avatar_import().
bool import_avatar_and_wait(const char* dropped);

}  // namespace kestrune
