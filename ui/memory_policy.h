// What happens when memory runs out, in one place for the whole program:
//  * the program's own allocations (plain `new`, standard containers, byte sets it makes
//    itself) end the program through out_of_memory(), which the application points at the
//    fatal error box naming the size asked for;
//  * an allocation whose size a file decides fails only that decode or import: decoders use
//    `new (std::nothrow)`, and byte sets sized by a file, and libraries that expect
//    std::bad_alloc (libheif), are run inside a FileSizedAllocations scope, where running
//    out throws std::bad_alloc to the code that opened the scope, which catches it. Nothing
//    else ever sees std::bad_alloc;
//  * an import's threads (those with a ledger, ui/memory/import_ledger.h) are such a scope
//    throughout: an allocation its ledger refuses ends the import, never the program.
#pragma once
#include <cstddef>

namespace kestrune {

using OutOfMemoryHandler = void (*)(std::size_t bytes);

// The handler must not return; without one the process aborts.
void set_out_of_memory_handler(OutOfMemoryHandler handler);
[[noreturn]] void out_of_memory(std::size_t bytes);

// What the program's plain `new` does (app/memory.cpp): the memory, or, when there is none,
// std::bad_alloc inside a FileSizedAllocations scope and out_of_memory() outside one.
void* allocate_or_fail(std::size_t bytes);

// While one is alive on this thread, or the thread counts against an import's ledger, a
// plain `new` or a byte set that cannot get its memory throws std::bad_alloc instead of
// ending the program.
class FileSizedAllocations {
 public:
  FileSizedAllocations();
  ~FileSizedAllocations();
  FileSizedAllocations(const FileSizedAllocations&) = delete;
  FileSizedAllocations& operator=(const FileSizedAllocations&) = delete;
  static bool active();
};

}  // namespace kestrune
