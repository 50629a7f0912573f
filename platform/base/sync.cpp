// Critical sections, Sleep, thread and process ids.
//
// A critical section keeps the platform's classic bookkeeping in its own fields:
// LockCount is the number of Enter calls outstanding minus one (-1 free, 0 held once
// with nobody waiting, more with recursion or waiters), RecursionCount counts the
// owner's entries and OwningThread holds the owner's thread id. A thread that finds the
// section taken waits on a semaphore kept behind DebugInfo; Leave hands the section
// straight to one waiter. A section that was never initialised, or was deleted, is
// not entered (the platform raises an exception there).
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <semaphore>
#include <thread>

#include "base/guard.h"
#include "synchapi.h"

namespace {

struct Waiters {
  std::counting_semaphore<> handoff{0};
};

Waiters* WaitersOf(LPCRITICAL_SECTION cs) { return static_cast<Waiters*>(cs->DebugInfo); }

HANDLE Self() { return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(GetCurrentThreadId())); }

bool OwnedBySelf(LPCRITICAL_SECTION cs) { return __atomic_load_n(&cs->OwningThread, __ATOMIC_ACQUIRE) == Self(); }

void TakeOwnership(LPCRITICAL_SECTION cs) {
  __atomic_store_n(&cs->OwningThread, Self(), __ATOMIC_RELEASE);
  cs->RecursionCount = 1;
}

}  // namespace

// InitializeCriticalSectionAndSpinCount
BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount) {
  return zk::Guard(FALSE, [&] {
    if (!cs) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    auto waiters = std::make_unique<Waiters>();
    *cs = CRITICAL_SECTION{};
    cs->DebugInfo = waiters.release();
    cs->LockCount = -1;
    cs->SpinCount = spinCount;
    return TRUE;
  });
}

// InitializeCriticalSection
void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION cs) { InitializeCriticalSectionAndSpinCount(cs, 0); }

// EnterCriticalSection
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs || !cs->DebugInfo) return;
  if (__atomic_add_fetch(&cs->LockCount, 1, __ATOMIC_ACQ_REL) == 0) {
    TakeOwnership(cs);
  } else if (OwnedBySelf(cs)) {
    ++cs->RecursionCount;
  } else {
    WaitersOf(cs)->handoff.acquire();
    TakeOwnership(cs);
  }
}

// TryEnterCriticalSection
BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs || !cs->DebugInfo) return FALSE;
  LONG free = -1;
  if (__atomic_compare_exchange_n(&cs->LockCount, &free, 0, false, __ATOMIC_ACQ_REL, __ATOMIC_RELAXED)) {
    TakeOwnership(cs);
    return TRUE;
  }
  if (!OwnedBySelf(cs)) return FALSE;
  __atomic_add_fetch(&cs->LockCount, 1, __ATOMIC_ACQ_REL);
  ++cs->RecursionCount;
  return TRUE;
}

// LeaveCriticalSection
// Only the owner can leave; a Leave from any other thread is ignored.
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs || !cs->DebugInfo || !OwnedBySelf(cs)) return;
  if (--cs->RecursionCount > 0) {
    __atomic_sub_fetch(&cs->LockCount, 1, __ATOMIC_ACQ_REL);
    return;
  }
  __atomic_store_n(&cs->OwningThread, HANDLE{}, __ATOMIC_RELEASE);
  if (__atomic_sub_fetch(&cs->LockCount, 1, __ATOMIC_ACQ_REL) >= 0) WaitersOf(cs)->handoff.release();
}

// DeleteCriticalSection
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs) return;
  delete WaitersOf(cs);
  *cs = CRITICAL_SECTION{};
}

// Sleep
void WINAPI Sleep(DWORD milliseconds) {
  if (milliseconds == 0) std::this_thread::yield();
  else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// GetCurrentThreadId
DWORD WINAPI GetCurrentThreadId(void) {
  thread_local const auto id = static_cast<DWORD>(::syscall(SYS_gettid));
  return id;
}

// GetCurrentProcessId
DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(::getpid()); }
