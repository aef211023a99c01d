// Pictures that another program offers in a data object without a file on a disk: virtual
// files (FileGroupDescriptor with FileContents), PNG and bitmap data. They are copied while
// the data object is valid (a drag's only during its drop, the clipboard's while it is
// open), on the GUI thread while the other program waits, so what is read is bounded: of a
// virtual-file list only the first entries, of each file only its first bytes until one is
// a picture, and the picture itself a piece at a time within the file limit and one
// deadline (piece_copy.h).
#pragma once
#include <windows.h>
#include <ole2.h>

#include "ui/exchange/dropped_items.h"
#include "ui/exchange/offered_pictures.h"

namespace kestrune {

// The files of a file list (CF_HDROP) on offer: the event's text in code page 936 and the
// UTF-16 paths of the first kMaxListedFiles (drop_files_block.h). False when there is none,
// it names no file or its list runs past its block.
bool read_file_list(IDataObject* data, DroppedItems& out);

// The picture formats `data` offers.
Offered offered_formats(IDataObject* data);

// Whether `data` offers a picture in a form other than a file list.
bool offers_picture_data(IDataObject* data);

// The same from the clipboard, which the caller has opened: a file list alone (read as a
// drop's), else PNG, then the bitmap data its owner put there before what the system made
// from it (clipboard_sources_in_order), through the clipboard's own functions (an OLE view
// of a clipboard that another program filled need not hand bitmap data over).
void copy_clipboard_picture(DroppedItems& out);

// Whether the clipboard holds a picture this program takes.
bool clipboard_offers_picture();

// Copies the first picture on offer, in sources_in_order(), file lists left out: a virtual
// file whose first bytes are a picture this program reads, else PNG, else DIBV5, else DIB.
// Sets `out.copied` and `out.bytes` (bitmap data as it came: the import turns it into an
// image file); Unreadable when the deadline passed first.
void copy_picture_data(IDataObject* data, DroppedItems& out);

}  // namespace kestrune
