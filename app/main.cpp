// Process entry: the standard Windows GUI entry. The command line is not read.
#include <windows.h>

#include "app/application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return kestrune::run_application(); }
