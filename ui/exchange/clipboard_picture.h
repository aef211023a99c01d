// The picture put on the clipboard through OLE. The data object stays there, live, while the
// program runs (the shell then asks it for the virtual file by its index); before the
// program ends the system renders every format onto the clipboard, so a paste still works
// after it is gone.
#pragma once
#include "ui/exchange/outgoing_picture.h"

namespace kestrune {

// False when the clipboard could not be taken (another program held it open for longer
// than a moment) or nothing could be offered.
bool put_picture_on_clipboard(OutgoingPicture picture);

// What this program put on the clipboard and still holds, rendered there for good; called
// while the message loop still runs, before OLE is shut down.
void keep_clipboard_after_exit();

}  // namespace kestrune
