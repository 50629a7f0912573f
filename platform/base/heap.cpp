// The process heap and the global and local allocators.
//
// Every block is one host allocation, registered by address with its size. A moveable
// block also has a record holding its lock count and where its memory is now; the
// handle is the record's address. Looking handles up in the registry recognises a bad
// or freed handle instead of reading through it, and ASan sees each block on its own.
// The global and local functions are one allocator, as on the platform.
//
// GlobalReAlloc and LocalReAlloc move a block only where the platform lets them:
//
// | block              | GMEM_MOVEABLE in flags | may move | returns                 |
// |--------------------|------------------------|----------|-------------------------|
// | fixed              | no                     | no       | the same pointer        |
// | fixed              | yes                    | yes      | the block's new pointer |
// | moveable, unlocked | either                 | yes      | the same handle         |
// | moveable, locked   | no                     | no       | the same handle         |
// | moveable, locked   | yes                    | yes      | the same handle         |
//
// A block that may not move can shrink but not grow (ERROR_NOT_ENOUGH_MEMORY, block
// unchanged). GMEM_ZEROINIT zeroes the grown part. GMEM_MODIFY (changing a block's
// kind) is not supported: ERROR_INVALID_PARAMETER.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "base/guard.h"
#include "heapapi.h"
#include "zk/platform.h"

namespace {

using zk::Fail;
using zk::Guard;

// Larger requests fail without asking the host (ASan would abort on them).
constexpr SIZE_T kLargestBlock = SIZE_T{1} << 40;


std::atomic<long> g_failureCountdown{0};
int g_processHeap;  // its address is the process heap's handle

struct Block {
  SIZE_T size;
  HGLOBAL handle;  // the moveable record owning the memory, or null for a fixed block
};

struct Movable {
  void* memory;
  LONG locks;
};

struct Registry {
  std::mutex lock;
  std::unordered_map<const void*, Block> blocks;                    // by memory address
  std::unordered_map<HGLOBAL, std::unique_ptr<Movable>> movables;  // by handle
};

// Never destroyed, so that blocks freed by other static destructors still find it.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

bool InjectedFailure() {
  long n = g_failureCountdown.load();
  while (n > 0)
    if (g_failureCountdown.compare_exchange_weak(n, n - 1)) return n == 1;
  return false;
}

// Host memory for a block; at least one byte, so that every block has its own address.
void* HostAllocate(SIZE_T bytes, bool zero) {
  if (InjectedFailure() || bytes > kLargestBlock) return nullptr;
  const SIZE_T n = bytes ? bytes : 1;
  return zero ? std::calloc(1, n) : std::malloc(n);
}

void* HostResize(void* memory, SIZE_T oldSize, SIZE_T bytes, bool zero) {
  if (InjectedFailure() || bytes > kLargestBlock) return nullptr;
  void* moved = std::realloc(memory, bytes ? bytes : 1);
  if (moved && zero && bytes > oldSize) std::memset(static_cast<char*>(moved) + oldSize, 0, bytes - oldSize);
  return moved;
}

enum class Kinds { FixedOnly, Any };

struct Found {
  void* memory;
  Block* block;
  Movable* movable;  // null for a fixed block
};

// The block behind a handle: a moveable record or a fixed block's address. Under the lock.
bool Find(Registry& r, HGLOBAL handle, Kinds kinds, Found& found) {
  if (kinds == Kinds::Any) {
    if (const auto it = r.movables.find(handle); it != r.movables.end()) {
      Movable* movable = it->second.get();
      found = {movable->memory, &r.blocks.at(movable->memory), movable};
      return true;
    }
  }
  if (const auto it = r.blocks.find(handle); it != r.blocks.end() && !it->second.handle) {
    found = {handle, &it->second, nullptr};
    return true;
  }
  return false;
}

HGLOBAL Allocate(SIZE_T bytes, bool zero, bool movable) {
  Registry& r = TheRegistry();
  auto record = movable ? std::make_unique<Movable>() : nullptr;
  void* memory = HostAllocate(bytes, zero);
  if (!memory) return Fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{});
  std::lock_guard lock(r.lock);
  try {
    const HGLOBAL handle = movable ? record.get() : memory;
    r.blocks.emplace(memory, Block{bytes, movable ? handle : nullptr});
    if (movable) {
      record->memory = memory;
      record->locks = 0;
      r.movables.emplace(handle, std::move(record));
    }
    return handle;
  } catch (...) {
    r.blocks.erase(memory);
    std::free(memory);
    throw;
  }
}

bool Free(HGLOBAL handle, Kinds kinds) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.lock);
  Found found;
  if (!Find(r, handle, kinds, found)) return false;
  r.blocks.erase(found.memory);
  if (found.movable) r.movables.erase(handle);
  std::free(found.memory);
  return true;
}

HGLOBAL ReAllocate(HGLOBAL handle, SIZE_T bytes, UINT flags, Kinds kinds, DWORD badHandleError) {
  if (flags & GMEM_MODIFY) return Fail(ERROR_INVALID_PARAMETER, HGLOBAL{});
  Registry& r = TheRegistry();
  std::lock_guard lock(r.lock);
  Found found;
  if (!Find(r, handle, kinds, found)) return Fail(badHandleError, HGLOBAL{});
  const SIZE_T oldSize = found.block->size;
  const bool mayMove = (flags & GMEM_MOVEABLE) || (found.movable && found.movable->locks == 0);
  if (!mayMove) {
    if (bytes > oldSize) return Fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{});
    found.block->size = bytes;
    return handle;
  }
  void* moved = HostResize(found.memory, oldSize, bytes, flags & GMEM_ZEROINIT);
  if (!moved) return Fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{});
  // Re-keying the node allocates nothing, so the registry cannot lose the block here.
  auto node = r.blocks.extract(found.memory);
  node.key() = moved;
  node.mapped().size = bytes;
  r.blocks.insert(std::move(node));
  if (!found.movable) return moved;
  found.movable->memory = moved;
  return handle;
}

LPVOID LockBlock(HGLOBAL handle) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.lock);
  Found found;
  if (!Find(r, handle, Kinds::Any, found)) return Fail(ERROR_INVALID_HANDLE, LPVOID{});
  if (found.movable) ++found.movable->locks;
  return found.memory;
}

// TRUE while still locked; FALSE with NO_ERROR once unlocked (fixed blocks are never
// locked and answer TRUE, as on the platform).
BOOL UnlockBlock(HGLOBAL handle) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.lock);
  Found found;
  if (!Find(r, handle, Kinds::Any, found)) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (!found.movable) return TRUE;
  if (found.movable->locks == 0) return Fail(ERROR_NOT_LOCKED, FALSE);
  if (--found.movable->locks > 0) return TRUE;
  return Fail(NO_ERROR, FALSE);
}

SIZE_T BlockSize(LPCVOID handle, Kinds kinds, DWORD badHandleError, SIZE_T failure) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.lock);
  Found found;
  if (!Find(r, const_cast<LPVOID>(handle), kinds, found)) return Fail(badHandleError, failure);
  return found.block->size;
}

HGLOBAL HandleOf(LPCVOID memory) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.lock);
  const HGLOBAL asHandle = const_cast<LPVOID>(memory);
  if (r.movables.count(asHandle)) return asHandle;
  const auto it = r.blocks.find(memory);
  if (it == r.blocks.end()) return Fail(ERROR_INVALID_HANDLE, HGLOBAL{});
  return it->second.handle ? it->second.handle : asHandle;
}

HGLOBAL FreeOrAnswerHandle(HGLOBAL handle) {
  if (!handle || Free(handle, Kinds::Any)) return nullptr;
  return Fail(ERROR_INVALID_HANDLE, handle);
}

bool IsProcessHeap(HANDLE heap) { return heap == &g_processHeap; }

}  // namespace

namespace zk {

void SetAllocationFailureCountdown(long n) { g_failureCountdown = n > 0 ? n : 0; }

}  // namespace zk

// GetProcessHeap
HANDLE WINAPI GetProcessHeap(void) { return &g_processHeap; }

// HeapAlloc
LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  return Guard(LPVOID{}, [&] {
    if (!IsProcessHeap(heap)) return Fail(ERROR_INVALID_HANDLE, LPVOID{});
    return Allocate(bytes, flags & HEAP_ZERO_MEMORY, false);
  });
}

// HeapReAlloc
LPVOID WINAPI HeapReAlloc(HANDLE heap, DWORD flags, LPVOID mem, SIZE_T bytes) {
  return Guard(LPVOID{}, [&] {
    if (!IsProcessHeap(heap)) return Fail(ERROR_INVALID_HANDLE, LPVOID{});
    const UINT moveFlags = GMEM_MOVEABLE | ((flags & HEAP_ZERO_MEMORY) ? GMEM_ZEROINIT : 0);
    return ReAllocate(mem, bytes, moveFlags, Kinds::FixedOnly, ERROR_INVALID_PARAMETER);
  });
}

// HeapFree
BOOL WINAPI HeapFree(HANDLE heap, DWORD, LPVOID mem) {
  return Guard(FALSE, [&] {
    if (!IsProcessHeap(heap)) return Fail(ERROR_INVALID_HANDLE, FALSE);
    if (!mem || Free(mem, Kinds::FixedOnly)) return TRUE;
    return Fail(ERROR_INVALID_PARAMETER, FALSE);
  });
}

// HeapSize
SIZE_T WINAPI HeapSize(HANDLE heap, DWORD, LPCVOID mem) {
  constexpr SIZE_T kFailure = static_cast<SIZE_T>(-1);
  return Guard(kFailure, [&] {
    if (!IsProcessHeap(heap)) return Fail(ERROR_INVALID_HANDLE, kFailure);
    return BlockSize(mem, Kinds::FixedOnly, ERROR_INVALID_PARAMETER, kFailure);
  });
}

// GlobalAlloc
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
  return Guard(HGLOBAL{}, [&] { return Allocate(bytes, flags & GMEM_ZEROINIT, flags & GMEM_MOVEABLE); });
}

// GlobalReAlloc
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  return Guard(HGLOBAL{}, [&] { return ReAllocate(mem, bytes, flags, Kinds::Any, ERROR_INVALID_HANDLE); });
}

// GlobalFree
HGLOBAL WINAPI GlobalFree(HGLOBAL mem) {
  return Guard(mem, [&] { return FreeOrAnswerHandle(mem); });
}

// GlobalLock
LPVOID WINAPI GlobalLock(HGLOBAL mem) {
  return Guard(LPVOID{}, [&] { return LockBlock(mem); });
}

// GlobalUnlock
BOOL WINAPI GlobalUnlock(HGLOBAL mem) {
  return Guard(FALSE, [&] { return UnlockBlock(mem); });
}

// GlobalSize
SIZE_T WINAPI GlobalSize(HGLOBAL mem) {
  return Guard(SIZE_T{0}, [&] { return BlockSize(mem, Kinds::Any, ERROR_INVALID_HANDLE, SIZE_T{0}); });
}

// GlobalHandle
HGLOBAL WINAPI GlobalHandle(LPCVOID mem) {
  return Guard(HGLOBAL{}, [&] { return HandleOf(mem); });
}

// LocalAlloc
HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) { return GlobalAlloc(flags, bytes); }

// LocalReAlloc
HLOCAL WINAPI LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags) { return GlobalReAlloc(mem, bytes, flags); }

// LocalFree
HLOCAL WINAPI LocalFree(HLOCAL mem) { return GlobalFree(mem); }

// LocalLock
LPVOID WINAPI LocalLock(HLOCAL mem) { return GlobalLock(mem); }

// LocalUnlock
BOOL WINAPI LocalUnlock(HLOCAL mem) { return GlobalUnlock(mem); }

// LocalSize
SIZE_T WINAPI LocalSize(HLOCAL mem) { return GlobalSize(mem); }
