/* A GdiPlus.dll that lacks GdiplusStartup: put beside the program, it is loaded first and
   start-up must fail with the missing-entry error. */
__declspec(dllexport) int GdiplusShutdown(void) { return 0; }
