// What a playing animation costs: the real Kestrune.exe, started as a person would start it,
// gets a 500 x 500 animated GIF of ten frames a second dropped on it (a real drag and drop),
// and the CPU time the process uses is read over several seconds; then the same frames as
// an animated WebP, then a still picture. Prints "@ key value" figures for scripts/bench.
//   bench_playback KESTRUNE_EXE [SECONDS]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <webp/encode.h>
#include <string>
#include <vector>

#include "figures.h"
#include "scaffold.h"
#include "tests/reference/gif_writer.h"

using namespace e2e;

namespace {

constexpr int kSide = 500, kFrames = 10;

// Frame f of the animation: a bright band that moves across a textured field, as indices
// into `colours`.
std::vector<uint32_t> colours() {
  std::vector<uint32_t> c(256);
  for (uint32_t i = 0; i < 256; ++i) c[i] = (i * 0x00010307u) & 0xFFFFFF;
  return c;
}

std::vector<uint8_t> frame_indices(int f) {
  std::vector<uint8_t> pixels(size_t(kSide) * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const bool band = (x + y + f * 50) % 500 < 60;
      pixels[size_t(y) * kSide + x] = uint8_t(band ? 255 : (x / 5 + y / 7 + ((x * y) >> 9)) % 200);
    }
  return pixels;
}

// `frames` frames of 500 x 500, 100 ms each, LZW-coded as an encoder would. One frame is a
// still picture.
std::vector<uint8_t> make_gif(int frames) {
  test_support::GifWriter gif(kSide, kSide, colours());
  for (int f = 0; f < frames; ++f) gif.gce(0, false, 10, 0).lzw_image(kSide, kSide, frame_indices(f), 8);
  return gif.raw({0x3B}).bytes();
}

void put24(std::vector<uint8_t>& b, uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)}); }
void put32(std::vector<uint8_t>& b, uint32_t v) { put24(b, v), b.push_back(uint8_t(v >> 24)); }
void chunk(std::vector<uint8_t>& b, const char* tag, const std::vector<uint8_t>& payload) {
  b.insert(b.end(), tag, tag + 4);
  put32(b, uint32_t(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  if (payload.size() % 2) b.push_back(0);
}

// The same frames as an animated WebP, each a whole lossy frame (quality 90) that replaces
// the one before, as converters write a GIF of whole frames; loops without end.
std::vector<uint8_t> make_webp(int frames) {
  const std::vector<uint32_t> palette = colours();
  std::vector<uint8_t> body;
  std::vector<uint8_t> vp8x = {0x02, 0, 0, 0};  // animation
  put24(vp8x, kSide - 1), put24(vp8x, kSide - 1);
  chunk(body, "VP8X", vp8x);
  std::vector<uint8_t> anim;
  put32(anim, 0xFFFFFFFF), anim.push_back(0), anim.push_back(0);
  chunk(body, "ANIM", anim);
  for (int f = 0; f < frames; ++f) {
    const std::vector<uint8_t> indices = frame_indices(f);
    std::vector<uint8_t> rgb(indices.size() * 3);
    for (size_t i = 0; i < indices.size(); ++i) {
      const uint32_t c = palette[indices[i]];
      rgb[3 * i] = uint8_t(c >> 16), rgb[3 * i + 1] = uint8_t(c >> 8), rgb[3 * i + 2] = uint8_t(c);
    }
    uint8_t* coded = nullptr;
    const size_t size = WebPEncodeRGB(rgb.data(), kSide, kSide, kSide * 3, 90, &coded);
    if (size < 20) throw Failure("libwebp could not code a frame");
    std::vector<uint8_t> anmf;
    put24(anmf, 0), put24(anmf, 0), put24(anmf, kSide - 1), put24(anmf, kSide - 1), put24(anmf, 100);
    anmf.push_back(0x02);  // no blending, no disposal
    anmf.insert(anmf.end(), coded + 12, coded + size);  // the file's VP8 chunk
    WebPFree(coded);
    chunk(body, "ANMF", anmf);
  }
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
  put32(file, uint32_t(body.size() + 4));
  file.insert(file.end(), {'W', 'E', 'B', 'P'});
  file.insert(file.end(), body.begin(), body.end());
  return file;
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
    const std::string gif = dir.file("animated.gif"), webp = dir.file("animated.webp"), still = dir.file("still.gif");
    write_file(gif, make_gif(kFrames));
    write_file(webp, make_webp(kFrames));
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
    info = drop_and_answer(p, drag, {webp}, area);
    if (info.text != texts::kImportDone) throw Failure("the animated WebP was not taken");
    const double playing_webp = cpu_share(p, stat_path, seconds);
    info = drop_and_answer(p, drag, {still}, area);
    if (info.text != texts::kImportDone) throw Failure("the still picture was not taken");
    const double resting = cpu_share(p, stat_path, seconds);
    std::printf("CPU time of Kestrune.exe per second, over %.0f s: playing a %d x %d GIF at %d frames a second %.2f%% "
                "of one core; the same as WebP %.2f%%; a still picture %.2f%%\n",
                seconds, kSide, kSide, kFrames, playing, playing_webp, resting);
    bench::figure("playback.gif_cpu_percent", playing, 2);
    bench::figure("playback.webp_cpu_percent", playing_webp, 2);
    bench::figure("playback.still_cpu_percent", resting, 2);
    close_with_escape(p, p.main_window(), "on the main window");
  } catch (const Failure& e) {
    std::printf("FAIL %s\n", e.what());
    return 1;
  }
  return 0;
}
