// Starts GDI+ through GdiPlus.dll loaded at run time (the program's directory first).
#pragma once

namespace kestrune {

// Loads GdiPlus.dll and calls GdiplusStartup; a missing library or entry is fatal. The
// status GdiplusStartup returns is ignored.
void start_gdiplus();

// Clears the external entry table (the library stays loaded: GDI+ is never shut down).
void clear_external_entries();

}  // namespace kestrune
