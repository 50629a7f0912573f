/*
 * Checks the emulated Global, Local and Heap allocation functions: flag combinations, what
 * GlobalReAlloc moves and keeps, lock counts, bogus or freed handles, and injected allocation
 * failures. Handles from GlobalAlloc and LocalAlloc are passed to both the Global and Local
 * functions. A fixed block's handle is its own address, while a moveable block needs GlobalLock to
 * get a pointer. zk::SetAllocationFailureCountdown makes a later allocation fail, and the fixture
 * resets it after every test so no injected failure carries over.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "windows.h"
#include "zk/platform.h"

namespace {

constexpr DWORD kSentinel = 0xDEADBEEF;


// Turns failure injection off again whatever a test left behind.
class Heap : public ::testing::Test {
 protected:
  void TearDown() override { zk::SetAllocationFailureCountdown(0); }
};

// True only when all size bytes equal value; a size of 0 gives true.
bool AllBytes(const void* memory, SIZE_T size, unsigned char value) {
  const auto* p = static_cast<const unsigned char*>(memory);
  for (SIZE_T i = 0; i < size; ++i)
    if (p[i] != value) return false;
  return true;
}

enum class Allocator { Global, Local, Heap };

// Gives the three allocators one signature so a table row can name one; the heap case allocates
// from the process heap.
HANDLE AllocateWith(Allocator allocator, UINT flags, SIZE_T size) {
  switch (allocator) {
    case Allocator::Global: return GlobalAlloc(flags, size);
    case Allocator::Local: return LocalAlloc(flags, size);
    case Allocator::Heap: return HeapAlloc(GetProcessHeap(), flags, size);
  }
  return nullptr;
}

TEST_F(Heap, FlagCombinations) {
  struct Row {
    Allocator allocator;
    UINT flags;
    SIZE_T size;
    bool moveable;
    bool zeroed;
  };
  // A zero-byte fixed GlobalAlloc still returns a non-null handle, and its reported size is 0.
  const Row rows[] = {
      {Allocator::Global, GMEM_FIXED, 16, false, false},
      {Allocator::Global, GPTR, 100, false, true},
      {Allocator::Global, GMEM_MOVEABLE, 32, true, false},
      {Allocator::Global, GHND, 64, true, true},
      {Allocator::Global, GMEM_FIXED, 0, false, false},
      {Allocator::Local, LMEM_FIXED, 8, false, false},
      {Allocator::Local, LPTR, 24, false, true},
      {Allocator::Local, LHND, 48, true, true},
      {Allocator::Heap, 0, 24, false, false},
      {Allocator::Heap, HEAP_ZERO_MEMORY, 40, false, true},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SetLastError(kSentinel);
    const HANDLE handle = AllocateWith(row.allocator, row.flags, row.size);
    ASSERT_NE(handle, nullptr) << "row " << i;
    if (row.allocator == Allocator::Heap) {
      EXPECT_EQ(HeapSize(GetProcessHeap(), 0, handle), row.size) << "row " << i;
      EXPECT_TRUE(!row.zeroed || AllBytes(handle, row.size, 0)) << "row " << i;
      // Writing every reported byte exercises the full size before the block is freed.
      std::memset(handle, 0x5A, row.size);
      EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, handle)) << "row " << i;
      continue;
    }
    void* memory = GlobalLock(handle);
    ASSERT_NE(memory, nullptr) << "row " << i;
    // A fixed block's lock returns its handle; a moveable block's locked pointer differs from its
    // handle.
    EXPECT_EQ(memory != handle, row.moveable) << "row " << i;
    // GlobalHandle maps the locked pointer back to its handle for either kind of block.
    EXPECT_EQ(GlobalHandle(memory), handle) << "row " << i;
    EXPECT_EQ(GlobalSize(handle), row.size) << "row " << i;
    // LocalSize also answers for Global handles, so both size calls see the same block.
    EXPECT_EQ(LocalSize(handle), row.size) << "row " << i;
    EXPECT_TRUE(!row.zeroed || AllBytes(memory, row.size, 0)) << "row " << i;
    std::memset(memory, 0x5A, row.size);
    GlobalUnlock(handle);
    SetLastError(kSentinel);
    // A successful free returns null and leaves the sentinel in place as the last error.
    EXPECT_EQ(row.allocator == Allocator::Global ? GlobalFree(handle) : LocalFree(handle), nullptr) << "row " << i;
    EXPECT_EQ(GetLastError(), kSentinel) << "row " << i;
  }
}

// Which blocks GlobalReAlloc may move, and what it keeps: the content up to the smaller
// size, zeroes in the grown part with GMEM_ZEROINIT, the handle of a moveable block.
TEST_F(Heap, ReAllocTable) {
  struct Row {
    UINT allocFlags;
    bool locked;
    UINT reallocFlags;
    SIZE_T newSize;
    DWORD error;  // 0: succeeds
  };
  // A fixed block shrinks in place but cannot grow without GMEM_MOVEABLE. A moveable block grows
  // freely unless it is locked; then only shrinking, or passing GMEM_MOVEABLE, succeeds.
  // GMEM_MODIFY with GMEM_MOVEABLE on a fixed block fails with ERROR_INVALID_PARAMETER.
  const Row rows[] = {
      {GMEM_FIXED, false, 0, 8, 0},
      {GMEM_FIXED, false, 0, 64, ERROR_NOT_ENOUGH_MEMORY},
      {GMEM_FIXED, false, GMEM_MOVEABLE, 64, 0},
      {GMEM_FIXED, false, GMEM_MOVEABLE | GMEM_ZEROINIT, 4096, 0},
      {GMEM_MOVEABLE, false, 0, 64, 0},
      {GMEM_MOVEABLE, false, GMEM_ZEROINIT, 4096, 0},
      {GMEM_MOVEABLE, true, 0, 64, ERROR_NOT_ENOUGH_MEMORY},
      {GMEM_MOVEABLE, true, 0, 8, 0},
      {GMEM_MOVEABLE, true, GMEM_MOVEABLE | GMEM_ZEROINIT, 64, 0},
      {GMEM_FIXED, false, GMEM_MODIFY | GMEM_MOVEABLE, 16, ERROR_INVALID_PARAMETER},
  };
  constexpr SIZE_T kOldSize = 16;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    const HGLOBAL handle = GlobalAlloc(row.allocFlags, kOldSize);
    ASSERT_NE(handle, nullptr) << "row " << i;
    std::memset(GlobalLock(handle), 0x5A, kOldSize);
    // Locked rows carry the lock taken on the line above through GlobalReAlloc.
    if (!row.locked) GlobalUnlock(handle);

    SetLastError(kSentinel);
    const HGLOBAL result = GlobalReAlloc(handle, row.newSize, row.reallocFlags);
    const bool moveable = row.allocFlags & GMEM_MOVEABLE;
    // On failure the original handle stays valid, and it is the one that is measured and freed.
    const HGLOBAL live = result ? result : handle;
    if (row.error) {
      EXPECT_EQ(result, nullptr) << "row " << i;
      EXPECT_EQ(GetLastError(), row.error) << "row " << i;
    } else {
      ASSERT_NE(result, nullptr) << "row " << i;
      // A moveable block keeps its handle, while a fixed block may come back at a new address.
      EXPECT_TRUE(!moveable || result == handle) << "row " << i;
      EXPECT_EQ(GetLastError(), kSentinel) << "row " << i;
    }
    const SIZE_T size = row.error ? kOldSize : row.newSize;
    EXPECT_EQ(GlobalSize(live), size) << "row " << i;
    auto* memory = static_cast<unsigned char*>(GlobalLock(live));
    // Only bytes present both before and after keep the fill: shrinking to 8 checks 8, and growing
    // to 4096 checks 16, then expects 4080 zeros with GMEM_ZEROINIT.
    const SIZE_T kept = size < kOldSize ? size : kOldSize;
    EXPECT_TRUE(AllBytes(memory, kept, 0x5A)) << "row " << i;
    const bool zeroed = row.reallocFlags & GMEM_ZEROINIT;
    EXPECT_TRUE(!zeroed || AllBytes(memory + kept, size - kept, 0)) << "row " << i;
    // Fills the whole new size to exercise it before the free.
    std::memset(memory, 0x33, size);
    EXPECT_EQ(GlobalFree(live), nullptr) << "row " << i;
  }
}

TEST_F(Heap, HeapReAllocZeroesGrownPart) {
  auto* p = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), 0, 8));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x77, 8);
  // Growing from 8 to 1000 bytes with HEAP_ZERO_MEMORY keeps the 8 old bytes and zeroes the other
  // 992; p takes the result because the block may move.
  p = static_cast<unsigned char*>(HeapReAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, p, 1000));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(HeapSize(GetProcessHeap(), 0, p), 1000u);
  EXPECT_TRUE(AllBytes(p, 8, 0x77));
  EXPECT_TRUE(AllBytes(p + 8, 992, 0));
  EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, p));
}

// GlobalUnlock: TRUE while still locked, FALSE with NO_ERROR once unlocked, FALSE with
// ERROR_NOT_LOCKED past that; fixed blocks are never locked and answer TRUE.
TEST_F(Heap, MoveableLockCount) {
  const HGLOBAL handle = GlobalAlloc(GHND, 32);
  ASSERT_NE(handle, nullptr);
  void* first = GlobalLock(handle);
  // A second lock of a moveable block returns the same pointer and raises the lock count to two,
  // so two unlocks are needed to release it.
  EXPECT_EQ(GlobalLock(handle), first);
  SetLastError(kSentinel);
  EXPECT_TRUE(GlobalUnlock(handle));
  EXPECT_FALSE(GlobalUnlock(handle));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(GlobalUnlock(handle));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_EQ(GlobalFree(handle), nullptr);

  const HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 8);
  // A fixed block locks to its own handle.
  EXPECT_EQ(GlobalLock(fixed), fixed);
  EXPECT_TRUE(GlobalUnlock(fixed));
  EXPECT_EQ(GlobalFree(fixed), nullptr);
}

// Bad and stale handles are recognised, never read through.
TEST_F(Heap, BadHandles) {
  int notABlock = 0;
  // The address of a stack int, which is not a block from any allocator.
  const HGLOBAL bogus = &notABlock;
  SetLastError(kSentinel);
  // Freeing null is a no-op in all three APIs and leaves the last error alone.
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
  EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, nullptr));
  EXPECT_EQ(GetLastError(), kSentinel);

  // A failing GlobalFree returns the handle it was given and sets ERROR_INVALID_HANDLE.
  EXPECT_EQ(GlobalFree(bogus), bogus);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GlobalLock(bogus), nullptr);
  EXPECT_EQ(GlobalSize(bogus), 0u);
  EXPECT_EQ(GlobalHandle(bogus), nullptr);
  EXPECT_EQ(GlobalReAlloc(bogus, 8, GMEM_MOVEABLE), nullptr);
  // HeapSize reports failure as (SIZE_T)-1, not as 0.
  EXPECT_EQ(HeapSize(GetProcessHeap(), 0, bogus), static_cast<SIZE_T>(-1));
  EXPECT_FALSE(HeapFree(GetProcessHeap(), 0, bogus));

  const HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_EQ(GlobalFree(freed), nullptr);
  // A handle that was already freed counts as bad, so the second free returns it.
  EXPECT_EQ(GlobalFree(freed), freed);

  // The heap functions take fixed blocks only, and only from the process heap.
  const HGLOBAL moveable = GlobalAlloc(GMEM_MOVEABLE, 8);
  EXPECT_FALSE(HeapFree(GetProcessHeap(), 0, moveable));
  EXPECT_EQ(GlobalFree(moveable), nullptr);
  SetLastError(kSentinel);
  // A bogus heap handle makes HeapAlloc fail with ERROR_INVALID_HANDLE.
  EXPECT_EQ(HeapAlloc(bogus, 0, 8), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Heap, AllocationFailure) {
  struct Row {
    // Plain function pointers, which the captureless lambdas below convert to.
    HANDLE (*allocate)();
    void (*free)(HANDLE);
  };
  const Row rows[] = {
      {[] { return GlobalAlloc(GMEM_FIXED, 8); }, [](HANDLE h) { GlobalFree(h); }},
      {[] { return GlobalAlloc(GHND, 8); }, [](HANDLE h) { GlobalFree(h); }},
      {[] { return LocalAlloc(LPTR, 8); }, [](HANDLE h) { LocalFree(h); }},
      {[] { return HeapAlloc(GetProcessHeap(), 0, 8); }, [](HANDLE h) { HeapFree(GetProcessHeap(), 0, h); }},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // With a countdown of 2, the first allocation succeeds and the second fails, as the checks
    // below expect.
    zk::SetAllocationFailureCountdown(2);
    const HANDLE first = rows[i].allocate();
    EXPECT_NE(first, nullptr) << "row " << i;
    SetLastError(kSentinel);
    EXPECT_EQ(rows[i].allocate(), nullptr) << "row " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY)) << "row " << i;
    const HANDLE after = rows[i].allocate();  // the failure happens once
    EXPECT_NE(after, nullptr) << "row " << i;
    rows[i].free(first);
    rows[i].free(after);
  }

  SetLastError(kSentinel);
  // Even without injection, half the address space is too large and fails with
  // ERROR_NOT_ENOUGH_MEMORY.
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(-1) / 2), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

TEST_F(Heap, FailedReAllocKeepsTheBlock) {
  const HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 16);
  std::memset(GlobalLock(handle), 0x5A, 16);
  GlobalUnlock(handle);
  // A countdown of 1 fails the next allocation, the one GlobalReAlloc needs to grow the block; the
  // block must then survive with its size and content unchanged.
  zk::SetAllocationFailureCountdown(1);
  SetLastError(kSentinel);
  EXPECT_EQ(GlobalReAlloc(handle, 4096, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(GlobalSize(handle), 16u);
  EXPECT_TRUE(AllBytes(GlobalLock(handle), 16, 0x5A));
  GlobalUnlock(handle);
  EXPECT_EQ(GlobalFree(handle), nullptr);
}

}  // namespace
