/*
 * Tests of the critical-section and thread-id functions, covering both mutual exclusion and the
 * values left in the section's public fields. LockCount is -1 when the section is free, 0 when it
 * is held once, and rises by one with each further recursive entry or blocked waiter. OwningThread
 * carries the owner's thread id as a handle. The fixture builds a fresh section for every test and
 * deletes it afterwards, and TryFromOtherThread probes it from a separate thread.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <thread>

#include "windows.h"

namespace {

// OwningThread stores the thread id cast to a HANDLE, so expected owners are built the same way.
HANDLE ThreadHandle(DWORD id) { return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(id)); }

// A critical section that is initialised and deleted with the test.
class CriticalSection : public ::testing::Test {
 protected:
  void SetUp() override { InitializeCriticalSection(&cs_); }
  void TearDown() override { DeleteCriticalSection(&cs_); }

  // A successful probe leaves the section again before its thread exits, so it never stays owned
  // by a dead thread.
  bool TryFromOtherThread() {
    BOOL entered = FALSE;
    std::thread([&] {
      entered = TryEnterCriticalSection(&cs_);
      if (entered) LeaveCriticalSection(&cs_);
    }).join();
    return entered;
  }

  CRITICAL_SECTION cs_;
};

TEST_F(CriticalSection, RecursionKeepsTheFieldsMeaningful) {
  EXPECT_EQ(cs_.LockCount, -1);
  EXPECT_EQ(cs_.OwningThread, nullptr);

  EnterCriticalSection(&cs_);
  EXPECT_EQ(cs_.LockCount, 0);
  EXPECT_EQ(cs_.RecursionCount, 1);
  EXPECT_EQ(cs_.OwningThread, ThreadHandle(GetCurrentThreadId()));
  EnterCriticalSection(&cs_);
  EXPECT_TRUE(TryEnterCriticalSection(&cs_));
  EXPECT_EQ(cs_.RecursionCount, 3);
  EXPECT_EQ(cs_.LockCount, 2);
  EXPECT_FALSE(TryFromOtherThread());

  // Leaving from a thread that does not own it changes nothing.
  std::thread([&] { LeaveCriticalSection(&cs_); }).join();
  EXPECT_EQ(cs_.RecursionCount, 3);

  LeaveCriticalSection(&cs_);
  LeaveCriticalSection(&cs_);
  // After two of the three leaves the section is still owned, so another thread still can't enter.
  EXPECT_FALSE(TryFromOtherThread());
  LeaveCriticalSection(&cs_);
  EXPECT_EQ(cs_.LockCount, -1);
  EXPECT_EQ(cs_.OwningThread, nullptr);
  EXPECT_TRUE(TryFromOtherThread());
}

TEST_F(CriticalSection, WaiterGetsTheSectionOnLeave) {
  EnterCriticalSection(&cs_);
  std::atomic<bool> entered{false};
  std::thread waiter([&] {
    EnterCriticalSection(&cs_);
    entered = true;
    LeaveCriticalSection(&cs_);
  });
  // The waiter shows in LockCount before it blocks.
  for (int i = 0; i < 5000 && __atomic_load_n(&cs_.LockCount, __ATOMIC_ACQUIRE) < 1; ++i) Sleep(1);
  // The wait loop gives up after roughly five seconds, and this check then fails if the waiter
  // never registered.
  EXPECT_EQ(__atomic_load_n(&cs_.LockCount, __ATOMIC_ACQUIRE), 1);
  EXPECT_FALSE(entered);
  // Releasing hands the section to the blocked waiter, which sets entered before join returns.
  LeaveCriticalSection(&cs_);
  waiter.join();
  EXPECT_TRUE(entered);
  EXPECT_EQ(cs_.LockCount, -1);
}

TEST_F(CriticalSection, ExcludesOtherThreads) {
  constexpr int kRounds = 20000;
  long counter = 0;  // deliberately not atomic: the section guards it
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  // The read, optional yield and write of counter leave a window that only the section closes, and
  // every seventh round enters twice to mix recursion into the contention.
  auto work = [&] {
    for (int i = 0; i < kRounds; ++i) {
      EnterCriticalSection(&cs_);
      if (i % 7 == 0) EnterCriticalSection(&cs_);
      if (inside.fetch_add(1) != 0) overlapped = true;
      const long seen = counter;
      if (i % 1000 == 0) std::this_thread::yield();
      counter = seen + 1;
      inside.fetch_sub(1);
      if (i % 7 == 0) LeaveCriticalSection(&cs_);
      LeaveCriticalSection(&cs_);
    }
  };
  std::thread a(work), b(work), c(work);
  a.join();
  b.join();
  c.join();
  // Three threads of kRounds increments each must all be counted, and LockCount must be back at
  // -1.
  EXPECT_EQ(counter, 3L * kRounds);
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(cs_.LockCount, -1);
}

TEST(Threads, Ids) {
  const DWORD mine = GetCurrentThreadId();
  DWORD other = 0;
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(mine, 0u);
  EXPECT_NE(other, mine);
  EXPECT_EQ(GetCurrentThreadId(), mine);
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(::getpid()));
}

}  // namespace
