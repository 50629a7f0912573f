// EngComputeGlyphSet: the glyph set of a range of character codes of a code page. The
// glyph handle of a character is its code; codes above 255 are double-byte (lead byte
// first). The set is one EngAllocMem block the caller frees with EngFreeMem.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "base/guard.h"
#include "winddi.h"
#include "winnls.h"

namespace {

constexpr INT kCodeLimit = 0x10000;

// The Unicode character of one code, or none when the code page has none for it.
bool CodeToUnicode(UINT codePage, INT code, WCHAR& out) {
  CHAR bytes[2];
  int length = 0;
  if (code > 0xFF) bytes[length++] = static_cast<CHAR>(code >> 8);
  bytes[length++] = static_cast<CHAR>(code & 0xFF);
  return MultiByteToWideChar(codePage, 0, bytes, length, &out, 1) == 1;
}

}  // namespace

// EngComputeGlyphSet
ENGAPI FD_GLYPHSET* APIENTRY EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars) {
  return zk::Guard(static_cast<FD_GLYPHSET*>(nullptr), [&]() -> FD_GLYPHSET* {
    if (nCodePage < 0 || nFirstChar < 0 || cChars <= 0 || cChars > kCodeLimit - nFirstChar) {
      return zk::Fail(ERROR_INVALID_PARAMETER, static_cast<FD_GLYPHSET*>(nullptr));
    }
    std::vector<std::pair<WCHAR, HGLYPH>> glyphs;
    for (INT code = nFirstChar; code < nFirstChar + cChars; ++code) {
      WCHAR unicode;
      if (CodeToUnicode(static_cast<UINT>(nCodePage), code, unicode)) glyphs.emplace_back(unicode, code);
    }
    // One glyph per character: the lowest code that maps to it.
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                 glyphs.end());

    ULONG runs = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      if (i == 0 || glyphs[i].first != glyphs[i - 1].first + 1) ++runs;
    }
    const size_t runBytes = offsetof(FD_GLYPHSET, awcrun) + std::max<size_t>(runs, 1) * sizeof(WCRUN);
    const size_t total = runBytes + glyphs.size() * sizeof(HGLYPH);
    auto* set = static_cast<FD_GLYPHSET*>(EngAllocMem(FL_ZERO_MEMORY, static_cast<ULONG>(total), 0));
    if (set == nullptr) return zk::Fail(ERROR_NOT_ENOUGH_MEMORY, static_cast<FD_GLYPHSET*>(nullptr));

    auto* handles = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(set) + runBytes);
    set->cjThis = static_cast<ULONG>(total);
    set->flAccel = nFirstChar + cChars <= 0x100 ? GS_8BIT_HANDLES : GS_16BIT_HANDLES;
    set->cGlyphsSupported = static_cast<ULONG>(glyphs.size());
    set->cRuns = runs;
    WCRUN* run = nullptr;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      if (i == 0 || glyphs[i].first != glyphs[i - 1].first + 1) {
        run = run == nullptr ? static_cast<WCRUN*>(set->awcrun) : run + 1;
        run->wcLow = glyphs[i].first;
        run->phg = handles + i;
      }
      ++run->cGlyphs;
      handles[i] = glyphs[i].second;
    }
    return set;
  });
}
