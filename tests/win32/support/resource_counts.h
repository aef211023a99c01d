// What a leak would show: GDI objects, private memory and threads of this process.
#pragma once
#include <cstddef>
#include <map>

// GetGuiResources where it works (Windows). Wine's returns 0: there every live GDI handle
// is found by its table index, which Wine accepts without the handle's upper half.
int gdi_object_count();
// Live GDI objects by type (OBJ_DC, OBJ_FONT, ...), for telling a leak from a cache.
std::map<int, int> gdi_objects_by_type();
size_t private_bytes();
int thread_count();
