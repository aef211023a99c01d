# Toolchain: 64-bit Windows with MinGW-w64 (posix threads). The same sources as the 32-bit
# product; its tests run under 64-bit Wine on hosts that execute no 32-bit code.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(KESTRUNE_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
