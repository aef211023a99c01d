// The picture dragged out of the program with the system's drag and drop: the same formats
// as a copy, the picture itself as the drag image where the system draws one, Esc or the
// other button to cancel. The program's own drop target refuses a drag that started here.
#pragma once
#include <windows.h>

#include "ui/exchange/outgoing_picture.h"

namespace kestrune {

enum class DragOutEnd { Dropped, Cancelled, Failed };

// Runs the drag to its end (the system's own loop; the message queue is served meanwhile).
// `grip` is where the pointer holds the picture, in the picture's pixels from its top left.
DragOutEnd drag_picture_out(OutgoingPicture picture, POINT grip);

// True while drag_picture_out runs on this thread: the drag over the program is its own.
bool dragging_picture_out();

}  // namespace kestrune
