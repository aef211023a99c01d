// The real main window built in this process (bench_window.h), timed and measured:
//   bench_avatar make FILE            writes a photo-like 8000 x 6000 JPEG (quality 90) to FILE
//   bench_avatar time FILE [ROUNDS]   the drop beside libjpeg-turbo's bare decodes; paints; the save
//   bench_avatar memory FILE          private memory with the stored layout, the big avatar, a small one again
//   bench_avatar phases               in a fresh process: the start-up steps, timed one by one
//   bench_avatar controls             in a fresh process: the window build's controls timed by kind
//   bench_avatar quality PHOTO...     the scaled decode against the full one, in the avatar box
//   bench_avatar make-webp FILE       writes a photo-like 4000 x 3000 lossy WebP (quality 90) to FILE
//   bench_avatar webp FILE [ROUNDS]   its drop beside libwebp's bare decode at the same scale
//   bench_avatar drop-paths CASE      one hostile drop's cost inside Drop (drop_paths.cpp)
//   bench_avatar still-adopt          a 6000 x 4000 RGBA PNG: its cost where it is made and on the GUI thread
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_modes.h"

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  const std::string mode = argc >= 2 ? argv[1] : "";
  if (mode == "phases") return bench::phases();
  if (mode == "controls") return bench::controls();
  if (mode == "still-adopt") {
    OleInitialize(nullptr);
    const int result = bench::still_adopt();
    OleUninitialize();
    return result;
  }
  if (argc < 3) {
    std::printf("usage: bench_avatar make|time|memory|make-webp|webp FILE [ROUNDS] | quality PHOTO... | drop-paths CASE | still-adopt | phases | controls\n");
    return 2;
  }
  const std::string path = argv[2];
  if (mode == "make") return bench::make(path);
  if (mode == "make-webp") return bench::make_webp(path);
  OleInitialize(nullptr);
  int result = 2;
  if (mode == "time") result = bench::time_all(path, argc > 3 ? std::max(1, std::atoi(argv[3])) : 5);
  else if (mode == "memory") result = bench::memory(path);
  else if (mode == "webp") result = bench::time_webp(path, argc > 3 ? std::max(1, std::atoi(argv[3])) : 5);
  else if (mode == "drop-paths") result = bench::drop_paths(path);
  else if (mode == "quality") result = bench::quality(std::vector<std::string>(argv + 2, argv + argc));
  OleUninitialize();
  return result;
}
