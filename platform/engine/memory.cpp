// Engine memory: blocks from the process heap, so that the heap's failure injection
// reaches drivers that allocate through the engine.
#include "base/guard.h"
#include "heapapi.h"
#include "winddi.h"

// EngAllocMem
ENGAPI PVOID APIENTRY EngAllocMem(ULONG Flags, ULONG MemSize, ULONG Tag) {
  UNREFERENCED_PARAMETER(Tag);
  return zk::Guard(PVOID{}, [&] {
    return HeapAlloc(GetProcessHeap(), (Flags & FL_ZERO_MEMORY) ? HEAP_ZERO_MEMORY : 0, MemSize);
  });
}

// EngFreeMem
ENGAPI VOID APIENTRY EngFreeMem(PVOID Mem) {
  zk::Guard(0, [&] {
    if (Mem != nullptr) HeapFree(GetProcessHeap(), 0, Mem);
    return 0;
  });
}

// EngAllocUserMem
ENGAPI PVOID APIENTRY EngAllocUserMem(SIZE_T cj, ULONG tag) {
  UNREFERENCED_PARAMETER(tag);
  return zk::Guard(PVOID{}, [&] { return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cj); });
}

// EngFreeUserMem
ENGAPI VOID APIENTRY EngFreeUserMem(PVOID pv) { EngFreeMem(pv); }
