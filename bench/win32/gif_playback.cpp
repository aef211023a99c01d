// What a playing GIF costs: the real Kestrune.exe, started as a person would start it, gets a
// 500 x 500 animated GIF of ten frames a second dropped on it (a real drag and drop), and
// the CPU time the process uses is read over several seconds; then the same for a still
// picture. Prints "@ key value" figures for scripts/bench.
//   bench_playback KESTRUNE_EXE [SECONDS]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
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

double cpu_seconds(HANDLE process) {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

// Share of one core the process used over `seconds`, in percent.
double cpu_share(Program& p, double seconds) {
  Sleep(1000);  // the drop's own work and the first frames are over
  const double cpu_before = cpu_seconds(p.process());
  const double start = bench::now_ms();
  Sleep(static_cast<DWORD>(seconds * 1000));
  const double wall = (bench::now_ms() - start) / 1000;
  return 100 * (cpu_seconds(p.process()) - cpu_before) / wall;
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
    Program p(start_copy(dir, argv[1]));
    pass_welcome(p, false);
    DragSource drag;
    const POINT area = centre_on_screen(p.control(ids::kPicBox1), 600, 300);
    BoxInfo info = drop_and_answer(p, drag, {gif}, area);
    if (info.text != texts::kImportDone) throw Failure("the animated GIF was not taken");
    const double playing = cpu_share(p, seconds);
    info = drop_and_answer(p, drag, {still}, area);
    if (info.text != texts::kImportDone) throw Failure("the still picture was not taken");
    const double resting = cpu_share(p, seconds);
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
