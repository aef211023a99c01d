// Starts GDI+ through GdiPlus.dll loaded at run time (the program's directory first).
#pragma once

namespace kestrune {

// Loads GdiPlus.dll and calls GdiplusStartup; a missing library or entry is fatal. The
// status GdiplusStartup returns is ignored.
void start_gdiplus();

}  // namespace kestrune
