// Localized names of the built-in tables, filled once per process.
#include "localize_names.h"

#include <atomic>

namespace {

// The process's names; none until the first fill, then the same block for good.
std::atomic<const TABLENAMES*> g_names{nullptr};

// The string of a name string id cut to the buffer; empty for id 0 or a missing string.
void LoadName(HINSTANCE strings, UINT id, LPWSTR out, int capacity) {
  out[0] = 0;
  if (id != 0) LoadStringW(strings, id, out, capacity);
}

}  // namespace

void LoadTableNames(HINSTANCE strings, TABLENAMES& names) {
  for (size_t i = 0; i < std::size(kPaperNames); ++i)
    LoadName(strings, static_cast<UINT>(kPaperNames[i].nameId), names.papers[i], kLocalizedPaperNameChars + 1);
  for (int slot = 0; slot < kSourceTableSlots; ++slot)
    LoadName(strings, kSourceTable[slot].nameId, names.sources[slot], kLocalizedSourceNameChars + 1);
  for (int row = 0; row < kPaperTypeTableRows; ++row)
    LoadName(strings, kPaperTypeTable[row].nameId, names.paperTypes[row], kLocalizedSourceNameChars + 1);
}

void LocalizeTableNames(HINSTANCE strings) {
  if (!strings || g_names.load(std::memory_order_acquire)) return;
  // Threads that arrive together wait here for the one fill; a later module is ignored.
  static const TABLENAMES names = [strings] {
    TABLENAMES loaded{};
    LoadTableNames(strings, loaded);
    return loaded;
  }();
  g_names.store(&names, std::memory_order_release);
}

LPCWSTR PaperRowName(const PAPERDEF& row) {
  if (const TABLENAMES* names = g_names.load(std::memory_order_acquire))
    for (size_t i = 0; i < std::size(kPaperNames); ++i)
      if (kPaperNames[i].nameId == row.nameId && names->papers[i][0]) return names->papers[i];
  return row.name;
}

LPCWSTR SourceDefName(const SOURCEDEF& slot) {
  const TABLENAMES* names = g_names.load(std::memory_order_acquire);
  if (!names || slot.nameId == 0) return slot.name;
  for (int i = 0; i < kSourceTableSlots; ++i)
    if (kSourceTable[i].nameId == slot.nameId && names->sources[i][0]) return names->sources[i];
  for (int i = 0; i < kPaperTypeTableRows; ++i)
    if (kPaperTypeTable[i].nameId == slot.nameId && names->paperTypes[i][0]) return names->paperTypes[i];
  return slot.name;
}
