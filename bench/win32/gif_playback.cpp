// What a playing GIF costs: the real Kestrune.exe, started as a person would start it, gets a
// 500 x 500 animated GIF of ten frames a second dropped on it (a real drag and drop), and
// the CPU time the process uses is read over several seconds; then the same for a still
// picture. Prints "@ key value" figures for scripts/bench.
//   bench_playback KESTRUNE_EXE [SECONDS]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "figures.h"
#include "scaffold.h"
#include "tests/reference/gif_writer.h"

using namespace e2e;

namespace {

constexpr int kSide = 500, kFrames = 10;

// `frames` frames of 500 x 500, 100 ms each, LZW-coded as an encoder would: a bright band
// that moves across a textured field. One frame is a still picture.
std::vector<uint8_t> make_gif(int frames) {
  std::vector<uint32_t> colours(256);
  for (uint32_t i = 0; i < 256; ++i) colours[i] = (i * 0x00010307u) & 0xFFFFFF;
  test_support::GifWriter gif(kSide, kSide, colours);
  for (int f = 0; f < frames; ++f) {
    std::vector<uint8_t> pixels(size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const bool band = (x + y + f * 50) % 500 < 60;
        pixels[size_t(y) * kSide + x] = uint8_t(band ? 255 : (x / 5 + y / 7 + ((x * y) >> 9)) % 200);
      }
    gif.gce(0, false, 10, 0).lzw_image(kSide, kSide, pixels, 8);
  }
  return gif.raw({0x3B}).bytes();
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f) std::fclose(f);
  if (!ok) throw Failure("cannot write " + path);
}

// Under Wine, GetProcessTimes reports no CPU time for another process: read the kernel's
// figures for it instead, from /proc (drive Z:), finding it by its command line.
bool under_wine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

std::string unix_stat_of(const std::string& exe_path) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return "";
  std::string stat;
  do {
    const std::string pid = found.cFileName;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    FILE* f = std::fopen(("Z:\\proc\\" + pid + "\\cmdline").c_str(), "rb");
    if (!f) continue;
    char line[1024] = {};
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    // Wine shows a program's Windows path as its first argument.
    const std::string first(line, strnlen(line, n));
    if (_stricmp(first.c_str(), exe_path.c_str()) == 0) {
      stat = "Z:\\proc\\" + pid + "\\stat";
      break;
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return stat;
}

double unix_cpu_seconds(const std::string& stat_path) {
  FILE* f = std::fopen(stat_path.c_str(), "rb");
  if (!f) return 0;
  char text[2048] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  // Fields after the command name in parentheses: state is field 3, utime 14, stime 15.
  const std::string s(text, n);
  size_t at = s.rfind(')');
  if (at == std::string::npos) return 0;
  unsigned long long ticks[2] = {};
  int field = 2;
  for (size_t i = at + 1; i < s.size() && field < 15;) {
    while (i < s.size() && s[i] == ' ') ++i;
    ++field;
    const size_t end = s.find(' ', i);
    if (field == 14 || field == 15) ticks[field - 14] = std::strtoull(s.c_str() + i, nullptr, 10);
    i = end == std::string::npos ? s.size() : end;
  }
  return (ticks[0] + ticks[1]) / 100.0;  // USER_HZ
}

double cpu_seconds(HANDLE process) {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

// Share of one core the process used over `seconds`, in percent.
double cpu_share(Program& p, const std::string& stat_path, double seconds) {
  auto cpu = [&] { return stat_path.empty() ? cpu_seconds(p.process()) : unix_cpu_seconds(stat_path); };
  Sleep(1000);  // the drop's own work and the first frames are over
  const double cpu_before = cpu();
  const double start = bench::now_ms();
  Sleep(static_cast<DWORD>(seconds * 1000));
  const double wall = (bench::now_ms() - start) / 1000;
  return 100 * (cpu() - cpu_before) / wall;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 2) {
    std::printf("usage: bench_playback KESTRUNE_EXE [SECONDS]\n");
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 5;
  start_watchdog(static_cast<DWORD>(seconds * 4000 + 60000));
  use_own_desktop("KestruneBench");
  try {
    RunDir dir("playback");
    const std::string gif = dir.file("animated.gif"), still = dir.file("still.gif");
    write_file(gif, make_gif(kFrames));
    write_file(still, make_gif(1));
    const std::string copy = start_copy(dir, argv[1]);
    Program p(copy);
    pass_welcome(p, false);
    const std::string stat_path = under_wine() ? unix_stat_of(copy) : "";
    if (under_wine() && stat_path.empty()) throw Failure("the program's process was not found in /proc");
    std::printf("CPU time read from %s\n", stat_path.empty() ? "GetProcessTimes" : stat_path.c_str());
    DragSource drag;
    const POINT area = centre_on_screen(p.control(ids::kPicBox1), 600, 300);
    BoxInfo info = drop_and_answer(p, drag, {gif}, area);
    if (info.text != texts::kImportDone) throw Failure("the animated GIF was not taken");
    const double playing = cpu_share(p, stat_path, seconds);
    info = drop_and_answer(p, drag, {still}, area);
    if (info.text != texts::kImportDone) throw Failure("the still picture was not taken");
    const double resting = cpu_share(p, stat_path, seconds);
    std::printf("CPU time of Kestrune.exe per second, over %.0f s: playing a %d x %d GIF at %d frames a second %.2f%% "
                "of one core; a still picture %.2f%%\n",
                seconds, kSide, kSide, kFrames, playing, resting);
    bench::figure("playback.gif_cpu_percent", playing, 2);
    bench::figure("playback.still_cpu_percent", resting, 2);
    close_with_escape(p, p.main_window(), "on the main window");
  } catch (const Failure& e) {
    std::printf("FAIL %s\n", e.what());
    return 1;
  }
  return 0;
}
