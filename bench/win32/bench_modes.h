// The modes of bench_avatar, one file each; paths are Windows paths (Z:\...). Figures go to
// stdout as "@ key value" lines (figures.h).
#pragma once
#include <string>
#include <vector>

namespace bench {

int make(const std::string& path);                  // writes the 48 MP photo-like JPEG
int time_all(const std::string& path, int rounds);  // the drop beside the bare decodes, paints, save
int memory(const std::string& path);                // private memory: layout, big avatar, small again
int phases();                                       // the start-up steps, in a fresh process
int controls();                                     // the window build's controls by kind
int quality(const std::vector<std::string>& photos);  // the scaled decode against the full one
int make_webp(const std::string& path);             // writes the 12 MP photo-like lossy WebP
int time_webp(const std::string& path, int rounds); // its drop beside libwebp's bare scaled decode
int drop_paths(const std::string& which);           // one hostile drop's cost inside Drop (drop_paths.cpp)
int still_adopt();                                  // a large transparent still: its cost on the GUI thread

}  // namespace bench
