// The double-byte glyph sets of the device fonts, which this library carries as
// resources: each is made once per process and kept until it ends. Single-byte faces use
// the device glyph set of DrvEnableDriver (core/hooks.h).
#pragma once

#include <vector>

#include "windows.h"
#include "winddi.h"

constexpr WORD kGlyphSetResourceType = 260;

// The double-byte sets; a face of none of them uses the single-byte set.
enum GlyphSetSlot : int {
  kSingleByteGlyphSet = -1,
  kJapaneseGlyphSet,
  kTraditionalChineseGlyphSet,
  kKoreanGlyphSet,
  kSimplifiedChineseGlyphSet,
  kGlyphSetSlotCount
};

// The set of a face from its entry's glyph-set code and sub-code, or from its character
// set when the code names none.
GlyphSetSlot GlyphSetSlotOf(WORD code, WORD subCode, BYTE charSet);

// A double-byte set, read from `module`'s resources on first use; nullptr when the
// resource is missing or malformed, or memory runs out.
const FD_GLYPHSET* DoubleByteGlyphSet(GlyphSetSlot slot, HMODULE module);

// Builds the engine's form of a glyph-set resource in `storage` (the runs followed by the
// glyph handles they point into); false, leaving `storage` empty, when the resource's
// sizes, counts or character order do not hold together.
bool ConvertGlyphSet(const void* resource, DWORD size, std::vector<ULONGLONG>& storage);
