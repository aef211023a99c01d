// Each image library's own allocations count against the import's ledger. With the
// ledger's limit stepped up from nothing to what a real decode needs, the first refused
// allocation falls in turn on every allocation that raises the decode's peak: some of them
// inside the library the case is about (told by the function that asked for the memory).
// Every refused decode answers with the memory error, whatever the library made of the
// refusal, and gives every byte back.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "actions/bitmap_data.h"
#include "tests/common/dib_writer.h"
#include "tests/native/call_stack.h"
#include "tests/native/picture_reference.h"
#include "ui/memory/import_ledger.h"
#include "ui/picture/core/picture_decoder.h"

namespace kestrune {
namespace {

using test::Bytes;
using test::CallStack;

std::atomic<bool> g_refusal_seen{false};
CallStack g_first_refusal;

// Runs on the refusing thread (dav1d's own threads too); allocates nothing.
void note_first_refusal(size_t) {
  if (!g_refusal_seen.exchange(true)) test::capture_call_stack(g_first_refusal);
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The library a function belongs to, by its (mangled) name; null for the standard library,
// the allocator's plumbing and static functions, which name none.
const char* library_of(const std::string& f) {
  if (starts_with(f, "png_")) return "libpng";
  if (starts_with(f, "jpeg_") || starts_with(f, "jinit_")) return "libjpeg-turbo";
  if (starts_with(f, "WebP") || starts_with(f, "VP8")) return "libwebp";
  if (starts_with(f, "dav1d_")) return "dav1d";
  if (starts_with(f, "heif_") || starts_with(f, "_ZN4heif") || starts_with(f, "_ZNK4heif") ||
      starts_with(f, "_ZZN4heif"))
    return "libheif";
  if (starts_with(f, "_ZN8kestrune16allocate_or_fail") || starts_with(f, "_ZN8kestrune13ByteAllocator")) return nullptr;
  if (starts_with(f, "_ZN8kestrune") || starts_with(f, "_ZNK8kestrune") || starts_with(f, "_ZZN8kestrune"))
    return "ours";
  return nullptr;
}

// Who asked for the refused memory: the first function from the allocator outwards that
// names a library.
std::string maker_of(const CallStack& stack) {
  int from = 0;  // past the hooks and the ledger
  for (int i = 0; i < stack.count && i < 12; ++i) {
    const std::string f = test::function_at(stack.frames[i]);
    if (starts_with(f, "__wrap_") || f.find("allocation_hooks") != std::string::npos ||
        f.find("ledger_book") != std::string::npos)
      from = i + 1;
  }
  for (int i = from; i < stack.count; ++i)
    if (const char* library = library_of(test::function_at(stack.frames[i]))) return library;
  return "?";
}

DecodeError as_picture(const Bytes& file) {
  DecodedPicture picture;
  return decode_picture(file.data(), file.size(), true, picture);
}

DecodeError as_image_file(const Bytes& dib) {
  std::vector<uint8_t> file;
  return bitmap_data_to_file(dib.data(), dib.size(), true, file);
}

struct Case {
  const char* library;  // whose allocation must be among those refused
  Bytes input;
  DecodeError (*run)(const Bytes&);
};

TEST(ImportLedger, EachLibrarysAllocationsPastTheLimitAreRefusedAsMemory) {
  if (!allocations_counted()) GTEST_SKIP() << "this build counts no allocations (sanitizers)";
  const Case cases[] = {
      {"libpng", test::read_file("png/basn6a16.png"), as_picture},
      {"libjpeg-turbo", test::read_file("jpeg/testimgint.jpg"), as_picture},
      {"libwebp", test::read_file("webp/lossy.webp"), as_picture},
      {"libwebp", test::read_file("webp/lossless.webp"), as_picture},
      {"dav1d", test::read_file("avif/rgba.avif"), as_picture},
      {"libheif", test::read_file("avif/example.avif"), as_picture},
      {"ours", test_dib::noise_v5(96, 64), as_image_file},
      {"libpng", test_dib::noise_v5(96, 64), as_image_file},
  };
  watch_ledger_refusals(note_first_refusal);
  for (const Case& c : cases) {
    int64_t peak = 0;
    {
      ImportLedger unlimited;
      ASSERT_EQ(c.run(c.input), DecodeError::None) << c.library;
      peak = unlimited.figures().peak;
    }
    // Limits in even steps up to the peak, and doubling from 256 bytes, where the small
    // allocations of the start lie.
    std::set<int64_t> limits;
    for (int step = 0; step < 64; ++step) limits.insert(peak * step / 64);
    for (int64_t limit = 256; limit < peak; limit *= 2) limits.insert(limit);
    std::set<std::string> makers;
    for (const int64_t limit : limits) {
      g_refusal_seen = false;
      DecodeError e;
      LedgerFigures figures;
      {
        ImportLedger ledger(limit);  // nothing here may fail a test while it counts
        e = c.run(c.input);
        figures = ledger.figures();
      }
      EXPECT_EQ(figures.in_use, 0) << c.library << " at " << limit;
      EXPECT_EQ(figures.blocks, 0) << c.library << " at " << limit;
      EXPECT_LE(figures.peak, limit) << c.library;
      if (figures.refused == 0) {
        EXPECT_EQ(e, DecodeError::None) << c.library << " at " << limit;
        continue;
      }
      EXPECT_EQ(e, DecodeError::OutOfMemory) << c.library << " at " << limit << " of " << peak;
      if (g_refusal_seen) makers.insert(maker_of(g_first_refusal));
    }
    std::string seen;
    for (const std::string& m : makers) seen += m + " ";
    EXPECT_EQ(makers.count(c.library), 1u) << c.library << ": refusals met " << seen;
  }
  watch_ledger_refusals(nullptr);
}

}  // namespace
}  // namespace kestrune
