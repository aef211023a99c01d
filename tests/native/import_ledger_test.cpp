// The ledger itself: what an import's threads allocate counts against it, wherever it is
// freed; past its limit an allocation is refused as memory that is not there; what
// outlives it (the import's result) is nobody's afterwards. Built natively and for Windows,
// where the aligned allocator and the thread starts are hooked differently.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <thread>

#include "ui/memory/import_ledger.h"

#if defined(_WIN32)
#include <windows.h>

#include <malloc.h>
#include <process.h>
#endif

namespace kestrune {
namespace {

constexpr int64_t kMiB = int64_t{1} << 20;

// A block the compiler must really allocate: it may drop an allocation nobody looks at.
void* volatile g_seen;
template <typename T>
T* seen(T* block) {
  g_seen = block;
  return block;
}

// The platform's aligned allocator, as dav1d calls it.
void* aligned_block(size_t bytes) {
#if defined(_WIN32)
  return _aligned_malloc(bytes, 64);
#else
  void* p = nullptr;
  return posix_memalign(&p, 64, bytes) == 0 ? p : nullptr;
#endif
}
void free_aligned(void* p) {
#if defined(_WIN32)
  _aligned_free(p);
#else
  std::free(p);
#endif
}

class ImportLedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!allocations_counted()) GTEST_SKIP() << "this build counts no allocations (sanitizers)";
  }
};

TEST_F(ImportLedgerTest, CountsEveryAllocatorOfThisThreadAndOfTheThreadsItStarts) {
  void* from_thread = nullptr;
  LedgerFigures grown, with_thread, at_end;
  {
    ImportLedger ledger(64 * kMiB);
    void* a = seen(std::malloc(1000));
    void* b = seen(std::calloc(10, 100));
    a = seen(std::realloc(a, 5000));
    void* c = seen(aligned_block(4096));
    auto* d = seen(new char[3000]);
    grown = ledger.figures();
    std::thread([&] { from_thread = seen(std::malloc(7000)); }).join();
    with_thread = ledger.figures();
    std::free(from_thread);  // freed here, counted there: the same ledger
    std::free(a);
    std::free(b);
    free_aligned(c);
    delete[] d;
    at_end = ledger.figures();
  }
  EXPECT_EQ(grown.in_use, 5000 + 1000 + 4096 + 3000);
  EXPECT_EQ(grown.blocks, 4);
  // The realloc held both blocks for a moment.
  EXPECT_EQ(grown.peak, 1000 + 1000 + 5000 + 4096 + 3000 - 1000);
  EXPECT_EQ(with_thread.in_use, grown.in_use + 7000);
  EXPECT_EQ(at_end.in_use, 0);
  EXPECT_EQ(at_end.blocks, 0);
  EXPECT_GE(at_end.peak, grown.in_use + 7000);  // and the thread's own state while it ran
  EXPECT_EQ(at_end.refused, 0);
}

#if defined(_WIN32)
DWORD WINAPI malloc_3000(void* block) {
  *static_cast<void**>(block) = seen(std::malloc(3000));
  return 0;
}
unsigned __stdcall aligned_5000(void* block) {
  *static_cast<void**>(block) = seen(aligned_block(5000));
  return 0;
}

// Our own threads start with CreateThread, dav1d's with _beginthreadex.
TEST_F(ImportLedgerTest, WindowsThreadStartsCarryTheLedger) {
  void* plain = nullptr;
  void* aligned = nullptr;
  LedgerFigures after;
  {
    ImportLedger ledger(64 * kMiB);
    HANDLE created = CreateThread(nullptr, 0, malloc_3000, &plain, 0, nullptr);
    ASSERT_NE(created, nullptr);
    WaitForSingleObject(created, INFINITE);
    CloseHandle(created);
    const auto begun = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, aligned_5000, &aligned, 0, nullptr));
    ASSERT_NE(begun, nullptr);
    WaitForSingleObject(begun, INFINITE);
    CloseHandle(begun);
    after = ledger.figures();
    std::free(plain);
    free_aligned(aligned);
  }
  EXPECT_EQ(after.in_use, 3000 + 5000);
  EXPECT_EQ(after.blocks, 2);
}
#endif

TEST_F(ImportLedgerTest, PastItsLimitAnAllocationIsRefusedAsNoMemory) {
  void* plain = nullptr;
  void* from_thread = reinterpret_cast<void*>(1);
  void* aligned = reinterpret_cast<void*>(1);
  void* grown = reinterpret_cast<void*>(1);
  bool threw = false;
  LedgerFigures figures;
  {
    ImportLedger ledger(kMiB);
    plain = seen(std::malloc(600 << 10));
    std::thread([&] { from_thread = seen(std::malloc(600 << 10)); }).join();
    aligned = seen(aligned_block(600 << 10));
    grown = seen(std::realloc(plain, 2 * kMiB));
    try {
      delete[] seen(new char[2 * kMiB]);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    figures = ledger.figures();
    std::free(grown ? grown : plain);  // a refused realloc leaves the block where it was
  }
  EXPECT_NE(plain, nullptr);
  EXPECT_EQ(from_thread, nullptr);
  EXPECT_EQ(aligned, nullptr);
  EXPECT_EQ(grown, nullptr);
  EXPECT_TRUE(threw);
  EXPECT_EQ(figures.refused, 4);
  EXPECT_EQ(figures.in_use, 600 << 10);
  EXPECT_LE(figures.peak, kMiB);
}

TEST_F(ImportLedgerTest, AFreeCreditsTheLedgerThatPaidAndWhatOutlivesItIsNobodys) {
  void* outlives = nullptr;
  void* before = seen(std::malloc(4000));  // no ledger: passes straight through
  LedgerFigures outer_before, outer_after, inner, later;
  {
    ImportLedger outer(kMiB);
    void* block = seen(std::malloc(2000));
    outlives = seen(std::malloc(3000));
    outer_before = outer.figures();
    {
      ImportLedger nested(kMiB);
      std::free(block);
      std::free(before);
      inner = nested.figures();
    }
    outer_after = outer.figures();
  }
  {
    ImportLedger next(kMiB);
    std::free(outlives);
    later = next.figures();
  }
  EXPECT_EQ(outer_before.in_use, 5000);
  EXPECT_EQ(inner.in_use, 0);
  EXPECT_EQ(inner.peak, 0);
  EXPECT_EQ(outer_after.in_use, 3000);
  EXPECT_EQ(later.in_use, 0);
  EXPECT_EQ(later.blocks, 0);
}

}  // namespace
}  // namespace kestrune
