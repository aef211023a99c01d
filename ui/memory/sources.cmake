# Files of ui/memory/: one ledger per import (portable), its system part, and the allocator
# hooks that count against it (GNU ld's --wrap; left out where KESTRUNE_COUNT_ALLOCATIONS is
# off, the sanitizer builds).
list(APPEND CORE_SOURCES
  ui/memory/import_ledger.cpp
  ui/memory/ledger_book.cpp
)
if(WIN32)
  list(APPEND CORE_SOURCES ui/memory/ledger_platform_win32.cpp)
else()
  list(APPEND CORE_SOURCES ui/memory/ledger_platform_posix.cpp)
endif()
if(KESTRUNE_COUNT_ALLOCATIONS)
  list(APPEND CORE_SOURCES ui/memory/allocation_hooks.cpp ui/memory/library_mends.cpp)
  if(WIN32)
    list(APPEND CORE_SOURCES ui/memory/allocation_hooks_win32.cpp)
  else()
    list(APPEND CORE_SOURCES ui/memory/allocation_hooks_posix.cpp)
  endif()
endif()
