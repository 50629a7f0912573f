// The font data loader over any input: the bytes as a font list (on a Japanese and a
// Western system) and as a metrics block. Whatever the loader accepts must keep every
// name, table and index it hands out inside what it copied.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "font_module.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_font_module: %s\n", what);
  std::abort();
}

// Counts UTF-16 units up to the first NUL, so a name the loader left unterminated reads past its
// copy and the sanitizer reports it.
size_t WideLength(LPCWSTR text) {
  size_t length = 0;
  while (text[length]) ++length;
  return length;
}

void ReadList(const uint8_t* data, size_t size, UINT ansiCodePage) {
  FontList list;
  // A refused list must be left empty, not holding entries from a partial parse.
  if (!list.Parse(data, static_cast<DWORD>(size), ansiCodePage)) {
    Check(list.Count() == 0, "a refused list keeps entries");
    return;
  }
  // Each entry needs at least one FONTLISTENTRY of input, so the entry count cannot exceed size
  // divided by that record's size.
  Check(list.Count() <= size / sizeof(FONTLISTENTRY), "more entries than the input holds");
  for (DWORD i = 0; i < list.Count(); ++i) {
    Check(WideLength(list.FaceName(i)) < size, "face name longer than the input");
    Check(std::strlen(list.Entry(i).symbolSet) < sizeof list.Entry(i).symbolSet, "symbol set unterminated");
    const FONTADJUSTMENT* adjustments = list.Adjustments(i);
    WORD previous = 0;
    // Codes must strictly increase, so a repeated code fails as well as a descending one.
    for (DWORD a = 0; adjustments && a < list.AdjustmentCount(i); ++a) {
      Check(a == 0 || adjustments[a].code > previous, "adjustments out of order");
      previous = adjustments[a].code;
    }
    const int companion = list.Companion(i);
    // The companion is either -1 or the index of another entry; index 0 is never accepted.
    Check(companion == -1 || (companion > 0 && static_cast<DWORD>(companion) < list.Count()), "companion outside");
    Check(list.Metrics(i) == nullptr, "metrics without a module");
  }
}

void ReadMetrics(const uint8_t* data, size_t size) {
  FontMetricsBlock block;
  if (!block.Parse(data, static_cast<DWORD>(size))) {
    Check(block.Empty(), "a refused block keeps its copy");
    return;
  }
  Check(block.Size() <= size, "block larger than the input");
  // At least 256 widths, and all of them inside the block: 256 widths need 512 bytes.
  Check(block.WidthCount() >= 256 && block.WidthCount() * sizeof(WORD) <= block.Size(), "widths outside");
  Check(std::strlen(block.Name()) < block.Size(), "name longer than the block");
  // A volatile read of the last width touches the table's final element, so a table running past
  // the block is caught.
  volatile WORD lastWidth = block.Widths()[block.WidthCount() - 1];
  (void)lastWidth;
  const ULONG ifiSize = block.Ifi().cjThis;
  // The IFIMETRICS, from its offset over its own cjThis bytes, must end inside the block.
  Check(block.Header().ifiOffset + ifiSize <= block.Size(), "IFIMETRICS outside");
  for (PTRDIFF IFIMETRICS::*field : {&IFIMETRICS::dpwszFamilyName, &IFIMETRICS::dpwszStyleName,
                                     &IFIMETRICS::dpwszFaceName, &IFIMETRICS::dpwszUniqueName})
    Check(WideLength(block.IfiName(field)) * sizeof(WCHAR) < ifiSize, "IFIMETRICS name outside");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The same bytes are parsed under code page 1252, then 932.
  ReadList(data, size, 1252);
  ReadList(data, size, 932);
  ReadMetrics(data, size);
  return 0;
}
