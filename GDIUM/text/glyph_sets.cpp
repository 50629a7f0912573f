// The device fonts' glyph sets: which set a face uses, and the process-wide double-byte
// sets made on first use under one lock.
#include "text/glyph_sets.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace {

// One double-byte set: its resource (the glyph-set code) and the sub-code it serves.
struct GlyphSetSlotRule {
  WORD code;
  WORD subCode;  // kAnySubCode: every sub-code
};
constexpr WORD kAnySubCode = 0xFFFF;
constexpr GlyphSetSlotRule kSlotRules[] = {
    {6, kAnySubCode},  // kJapaneseGlyphSet
    {9, kAnySubCode},  // kTraditionalChineseGlyphSet
    {10, 13},          // kKoreanGlyphSet
    {7, 14},           // kSimplifiedChineseGlyphSet
};
static_assert(std::size(kSlotRules) == kGlyphSetSlotCount);

// A face whose entry names no set takes it from its character set.
struct CharSetRule {
  BYTE charSet;
  WORD code;
  WORD subCode;
};
constexpr CharSetRule kCharSetRules[] = {
    {SHIFTJIS_CHARSET, 6, 12},
    {HANGUL_CHARSET, 10, 13},
    {GB2312_CHARSET, 7, 14},
    {CHINESEBIG5_CHARSET, 9, kAnySubCode},
};

// Code 7 with sub-code 15 is the Korean set.
constexpr WORD kRedirectedCode = 7;
constexpr WORD kRedirectedSubCode = 15;

// The resource's fixed start; runs of kRunImageSize bytes and 32-bit handles follow it.
struct GlyphSetImageHeader {
  // Total bytes of the resource image; ConvertGlyphSet requires it to equal the header, the runs
  // and the 32-bit handles exactly, and to fit within the size it is given.
  DWORD size;
  DWORD accelerators;
  // The number of handles, which must equal the sum of all run counts.
  DWORD glyphCount;
  DWORD runCount;
};
struct GlyphRunImage {
  WORD first;
  WORD count;
  DWORD placeholder;
};
// These sizes fix the byte offsets ConvertGlyphSet reads: runs start at byte 16 and run i at 16 +
// 8i.
static_assert(sizeof(GlyphSetImageHeader) == 16 && sizeof(GlyphRunImage) == 8);

// One vector per slot, guarded by `lock`. It is stored as ULONGLONG so the FD_GLYPHSET cast onto
// its data is 8-byte aligned.
struct GlyphSetStore {
  GlyphSetStore() { InitializeCriticalSection(&lock); }
  ~GlyphSetStore() { DeleteCriticalSection(&lock); }
  GlyphSetStore(const GlyphSetStore&) = delete;
  GlyphSetStore& operator=(const GlyphSetStore&) = delete;
  CRITICAL_SECTION lock;
  std::vector<ULONGLONG> doubleByte[kGlyphSetSlotCount];
};

// A function-local static is built on the first call, with thread-safe initialisation, and is
// destroyed at process exit, which deletes the critical section.
GlyphSetStore& Store() {
  static GlyphSetStore store;
  return store;
}

// Enters the store's lock for its lifetime, so every return path in DoubleByteGlyphSet leaves the
// lock.
class StoreLock {
 public:
  StoreLock() : store_(Store()) { EnterCriticalSection(&store_.lock); }
  ~StoreLock() { LeaveCriticalSection(&store_.lock); }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  GlyphSetStore& operator*() { return store_; }

 private:
  GlyphSetStore& store_;
};

}  // namespace

// For example, code 7 with sub-code 15 becomes 10/13, which is Korean; code 0 with
// SHIFTJIS_CHARSET becomes 6/12, which is Japanese because that slot takes any sub-code; code 7
// with sub-code 12 is a named code, so the character set is ignored and no rule matches, giving
// single-byte.
GlyphSetSlot GlyphSetSlotOf(WORD code, WORD subCode, BYTE charSet) {
  if (code == kRedirectedCode && subCode == kRedirectedSubCode) {
    code = kSlotRules[kKoreanGlyphSet].code;
    subCode = kSlotRules[kKoreanGlyphSet].subCode;
  }
  // Only the code is compared here, so a known code with an unlisted sub-code never falls back to
  // the character set.
  const bool named = std::any_of(std::begin(kSlotRules), std::end(kSlotRules),
                                 [&](const GlyphSetSlotRule& rule) { return rule.code == code; });
  if (!named) {
    const auto* rule = std::find_if(std::begin(kCharSetRules), std::end(kCharSetRules),
                                    [&](const CharSetRule& candidate) { return candidate.charSet == charSet; });
    if (rule == std::end(kCharSetRules)) return kSingleByteGlyphSet;
    code = rule->code;
    subCode = rule->subCode;
  }
  for (int slot = 0; slot < kGlyphSetSlotCount; ++slot) {
    const GlyphSetSlotRule& rule = kSlotRules[slot];
    if (rule.code == code && (rule.subCode == kAnySubCode || rule.subCode == subCode))
      return static_cast<GlyphSetSlot>(slot);
  }
  return kSingleByteGlyphSet;
}

// `storage` is cleared first and written only by the final move, so every false return leaves it
// empty.
bool ConvertGlyphSet(const void* resource, DWORD size, std::vector<ULONGLONG>& storage) {
  storage.clear();
  GlyphSetImageHeader header;
  if (!resource || size < sizeof header) return false;
  const auto* bytes = static_cast<const BYTE*>(resource);
  std::memcpy(&header, bytes, sizeof header);
  // header.size is checked to be at least 16 before it is subtracted, and it is bounded by `size`,
  // so every later read stays inside the buffer.
  if (header.size < sizeof header || header.size > size || header.runCount > (header.size - sizeof header) / sizeof(GlyphRunImage)) return false;
  // Worked in 64 bits so the products cannot wrap. With 2 runs and 5 handles, the handles start at
  // 16 + 16 = 32 and header.size must be 52.
  const ULONGLONG handlesAt = sizeof header + ULONGLONG{header.runCount} * sizeof(GlyphRunImage);
  if (handlesAt + ULONGLONG{header.glyphCount} * sizeof(HGLYPH) != header.size) return false;

  // FD_GLYPHSET declares one WCRUN inline, so space for at least one is reserved even when there
  // are no runs.
  const size_t runsBytes = offsetof(FD_GLYPHSET, awcrun) + (header.runCount ? header.runCount : 1) * sizeof(WCRUN);
  const size_t total = runsBytes + size_t{header.glyphCount} * sizeof(HGLYPH);
  std::vector<ULONGLONG> built((total + sizeof(ULONGLONG) - 1) / sizeof(ULONGLONG));
  auto* set = reinterpret_cast<FD_GLYPHSET*>(built.data());
  // The handles follow the runs in the same buffer and each run's phg points into them; moving the
  // vector into `storage` keeps that buffer, so the pointers stay valid.
  auto* handles = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(built.data()) + runsBytes);
  set->cjThis = static_cast<ULONG>(total);
  set->flAccel = header.accelerators;
  set->cGlyphsSupported = header.glyphCount;
  set->cRuns = header.runCount;
  std::memcpy(handles, bytes + handlesAt, size_t{header.glyphCount} * sizeof(HGLYPH));

  // The runs must cover the handles exactly, in rising character order without overlap.
  WCRUN* runs = set->awcrun;
  ULONG used = 0;
  ULONG nextCharacter = 0;
  for (DWORD i = 0; i < header.runCount; ++i) {
    GlyphRunImage run;
    std::memcpy(&run, bytes + sizeof header + i * sizeof run, sizeof run);
    // The runs must be non-empty, must start at or after the end of the previous run, and must not
    // take more handles than remain; `used` never exceeds glyphCount, so the subtraction cannot
    // wrap.
    if (run.count == 0 || run.first < nextCharacter || run.count > header.glyphCount - used) return false;
    WCRUN& out = runs[i];
    out.wcLow = run.first;
    out.cGlyphs = run.count;
    out.phg = handles + used;
    used += run.count;
    // This is widened to ULONG so a run ending at 0xFFFF yields 0x10000 instead of wrapping to 0.
    nextCharacter = ULONG{run.first} + run.count;
  }
  // For example, a run starting at 0xFFF0 with 0x20 glyphs ends at 0x10010 and is rejected.
  if (used != header.glyphCount || nextCharacter > 0x10000) return false;
  storage = std::move(built);
  return true;
}

// An out-of-range slot, including kSingleByteGlyphSet, returns before the lock is taken. A failed
// load leaves the slot empty, so a later call tries again; a loaded slot never changes, so the
// returned pointer lasts until process exit.
const FD_GLYPHSET* DoubleByteGlyphSet(GlyphSetSlot slot, HMODULE module) {
  if (slot < 0 || slot >= kGlyphSetSlotCount) return nullptr;
  StoreLock store;
  std::vector<ULONGLONG>& loaded = (*store).doubleByte[slot];
  if (loaded.empty() && module) {
    const HRSRC resource =
        FindResourceW(module, MAKEINTRESOURCEW(kSlotRules[slot].code), MAKEINTRESOURCEW(kGlyphSetResourceType));
    const HGLOBAL handle = resource ? LoadResource(module, resource) : nullptr;
    const void* image = handle ? LockResource(handle) : nullptr;
    if (!image) return nullptr;
    try {
      // Success is judged by whether `loaded` is empty, not by the return value.
      ConvertGlyphSet(image, SizeofResource(module, resource), loaded);
    } catch (const std::bad_alloc&) {
      loaded.clear();
    }
  }
  return loaded.empty() ? nullptr : reinterpret_cast<const FD_GLYPHSET*>(loaded.data());
}
