// The stored pictures the layout names (the background and the avatar), decoded ahead on a
// thread of their own that start-up begins first thing: by the time the window makes its
// picture boxes, their pictures are ready, and start-up does its other work meanwhile.
// Nothing of it can be seen from outside: a box whose picture was not prepared decodes it
// itself, as it would without this.
#pragma once
#include "ui/picture/picture.h"

namespace kestrune {

// Starts the thread (once); it decodes each stored picture for its box's row in the layout.
void start_preparing_stored_pictures();

// The prepared picture stored as `name` for drawing in `target`, waiting for the thread if
// it is still at work. False when there is none (not started, not stored, decoded for
// another target, or taken before); the caller then decodes the picture itself.
bool take_prepared_picture(const char* name, const DrawTarget& target, bool play_animation, Picture& out);

// Waits for the thread (at most limit_ms) and drops what was not taken; a thread still
// running after the limit is left alone, with what it made.
void stop_preparing_stored_pictures(DWORD limit_ms = INFINITE);

}  // namespace kestrune
