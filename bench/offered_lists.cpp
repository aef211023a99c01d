// What reading the lists another program offers costs the drop handler, which reads them on
// the GUI thread while that program waits: a virtual-file list of 808,540 entries with names
// of full length (256 MiB, FileGroupDescriptor) and a file list of 256 MiB (DROPFILES, one
// name per 8 bytes), each read where it lies. Printed: the time and the resident memory the
// reading added (/proc/self/status, so Linux only).
// Usage: kestrune_offered_lists
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ui/exchange/drop_files_block.h"
#include "ui/exchange/offered_pictures.h"

namespace {

double resident_mb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  const uint32_t entries = 808540;
  const size_t record = 72 + 260;
  std::vector<uint8_t> list(4 + size_t{entries} * record, 'n');
  std::memcpy(list.data(), &entries, 4);
  for (uint32_t i = 0; i < entries; ++i) {
    uint8_t* entry = list.data() + 4 + size_t{i} * record;
    std::memset(entry, 0, 72);
    entry[0] = 0x40;  // its size is given
    entry[72 + 259] = 0;
  }
  double before = resident_mb();
  auto start = std::chrono::steady_clock::now();
  const kestrune::FileGroupDescriptor descriptor(list.data(), list.size(), false);
  uint64_t sizes = 0;
  for (uint32_t i = 0; i < descriptor.entries_tried(); ++i) sizes += descriptor.entry(i).size;
  std::printf("virtual-file list of %u entries (%.0f MiB): %s, %u entries tried, %.3f ms, +%.1f MB resident\n",
              entries, list.size() / 1048576.0, descriptor.whole() ? "whole" : "refused", descriptor.entries_tried(),
              ms_since(start), resident_mb() - before);

  std::vector<uint8_t> files(size_t{256} << 20, 0);
  const uint32_t names_at = 20;
  std::memcpy(files.data(), &names_at, 4);
  for (size_t at = names_at; at + 8 < files.size() - 2; at += 8) std::memcpy(files.data() + at, "C:\\a.png", 7);
  before = resident_mb();
  start = std::chrono::steady_clock::now();
  const kestrune::DropFilesList dropped = kestrune::read_drop_files_block(files.data(), files.size());
  std::printf("file list of %.0f MiB (%zu names): %s, %u names read, %.3f ms, +%.1f MB resident\n",
              files.size() / 1048576.0, (files.size() - names_at) / 8, dropped.whole ? "whole" : "refused",
              dropped.names, ms_since(start), resident_mb() - before);
  return sizes == 0 ? 1 : 0;
}
