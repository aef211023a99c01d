// Imports take turns: a newer import reads and allocates only once the older one has ended
// its work, so called-off imports never pile up in memory; one called off while it waits
// never starts. The older import here is slow bitmap data (noise, made a PNG).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "actions/import_job.h"
#include "dib_writer.h"

using namespace kestrune;

namespace {

constexpr DrawTarget kAvatar{1, 54, 56};

ImportSource slow_bitmap_data() {
  ImportSource source;
  source.kind = ImportSource::Kind::DibV5;
  const std::vector<uint8_t> dib = test_dib::noise_v5(2000, 2000);
  source.bytes.assign(dib.begin(), dib.end());
  return source;
}

ImportSource small_file() {
  ImportSource source;
  const std::string path = std::string(KESTRUNE_TEST_DATA) + "/images/png/basn6a16.png";
  source.path.assign(path.begin(), path.end());
  return source;
}

// The order in which jobs said they were done.
struct Finishing {
  std::atomic<int> next{0};
  std::atomic<int> older{-1}, newer{-1};
};

}  // namespace

TEST(ImportTurns, ANewerImportStartsOnceTheOlderHasStopped) {
  for (const bool call_off : {false, true}) {
    SCOPED_TRACE(call_off ? "older called off" : "older not called off");
    Finishing order;
    auto older = std::make_unique<ImportJob>(slow_bitmap_data(), kAvatar, true, [&] { order.older = order.next++; });
    Sleep(50);  // well into its work
    const ULONGLONG called_off_at = GetTickCount64();
    if (call_off) older->stop();
    ImportJob newer(small_file(), kAvatar, true, [&] { order.newer = order.next++; });
    newer.wait_until(GetTickCount64() + 120000);
    ASSERT_TRUE(newer.done());
    ASSERT_TRUE(older->done()) << "the newer import ended while the older still worked";
    EXPECT_LT(order.older.load(), order.newer.load());
    const ImportResult newest = newer.take_result();
    EXPECT_EQ(newest.read, ImportOutcome::Shown);
    EXPECT_EQ(newest.decoded, DecodeError::None);
    const ImportResult oldest = older->take_result();
    if (call_off) {
      // Nothing of it is left to show, and it stopped soon.
      EXPECT_NE(oldest.read, ImportOutcome::Shown);
      EXPECT_FALSE(oldest.picture.shown());
      std::printf("[ figures  ] called-off bitmap data import: the newer import done %llu ms after the call-off\n",
                  static_cast<unsigned long long>(GetTickCount64() - called_off_at));
    } else {
      EXPECT_EQ(oldest.read, ImportOutcome::Shown);
      EXPECT_EQ(oldest.decoded, DecodeError::None);
    }
  }
}

TEST(ImportTurns, AnImportCalledOffWhileItWaitsNeverStarts) {
  auto older = std::make_unique<ImportJob>(slow_bitmap_data(), kAvatar, true, nullptr);
  Sleep(50);
  ImportJob newer(small_file(), kAvatar, true, nullptr);
  newer.stop();
  newer.wait_until(GetTickCount64() + 5000);
  ASSERT_TRUE(newer.done());
  const ImportResult result = newer.take_result();
  EXPECT_NE(result.read, ImportOutcome::Shown);
  EXPECT_EQ(result.ledger.peak, 0) << "it allocated for its import";
  older->stop();
  older->wait_until(GetTickCount64() + 5000);
  EXPECT_TRUE(older->done());
}
