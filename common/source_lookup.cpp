// Lookups on a model's source, paper type and media lists.
#include "source_lookup.h"

#include "builtin_tables.h"
#include "localize_names.h"

namespace {

template <size_t Slots, size_t Rows>
std::array<SOURCEDEF, Slots> MakeTable(const SOURCEROW (&rows)[Rows]) {
  // The table may have more slots than there are rows, but never fewer.
  static_assert(Rows <= Slots);
  std::array<SOURCEDEF, Slots> table{};
  // Slots past Rows stay value-initialised, with code 0 and an empty name. Every name starts
  // empty.
  for (size_t i = 0; i < Rows; ++i) table[i] = SOURCEDEF{rows[i].code, rows[i].nameId, {}};
  return table;
}

// This slot, with code 0 and no name, is the answer for a position that resolves to no row.
const SOURCEDEF kEmptySlot{};

bool IsPosition(const INDEXLIST& list, int position) { return position >= 0 && position < list.count; }

// The list position, or the list's default for an invalid one; -1 when there is neither.
int PositionOrDefault(const INDEXLIST& list, int position) {
  if (IsPosition(list, position)) return position;
  // With a count of 3 and a default of 1, position 5 gives 1 and position 2 gives 2. If the
  // default is also invalid, the answer is -1.
  return IsPosition(list, list.defaultIndex) ? list.defaultIndex : -1;
}

int FindItem(const INDEXLIST& list, int tableRows, const auto& codeOfRow, WORD code) {
  for (int position = 0; position < list.count; ++position)
    if (list.items[position] < tableRows && codeOfRow(list.items[position]) == code) return position;
  return -1;
}

const SOURCEDEF& PaperTypeRowAt(const MODELINFO& info, int position) {
  const int at = PositionOrDefault(info.paperTypes, position);
  // A position with no default, or an item past the table, gives the empty slot, whose code is 0.
  if (at < 0 || info.paperTypes.items[at] >= kPaperTypeTableRows) return kEmptySlot;
  return kPaperTypeTable[info.paperTypes.items[at]];
}

const SOURCEDEF& SourceSlotAt(const MODELINFO& info, int position) {
  // Position 258 addresses paper type position 2. An invalid paper type position falls through to
  // the default source below, not to the default paper type.
  if (position >= kPaperTypePositionBase) {
    const int typePosition = position - kPaperTypePositionBase;
    if (IsPosition(info.paperTypes, typePosition)) return PaperTypeRowAt(info, typePosition);
  } else if (IsPosition(info.sources, position) && info.sources.items[position] < kSourceTableSlots) {
    return kSourceTable[info.sources.items[position]];
  }
  // The model's default source.
  if (info.sources.defaultIndex < 0) return PaperTypeRowAt(info, -1);
  // -1 is never a valid position, so this gives either the default slot or -1.
  const int at = PositionOrDefault(info.sources, -1);
  return at >= 0 && info.sources.items[at] < kSourceTableSlots ? kSourceTable[info.sources.items[at]] : kEmptySlot;
}

const MEDIAROW* MediaRowAt(const MODELINFO& info, int position) {
  const int at = PositionOrDefault(info.mediaTypes, position);
  if (at < 0 || info.mediaTypes.items[at] >= kMediaRows) return nullptr;
  return &info.media[info.mediaTypes.items[at]];
}

}  // namespace

const std::array<SOURCEDEF, kSourceTableSlots> kSourceTable = MakeTable<kSourceTableSlots>(kSources);
const std::array<SOURCEDEF, kPaperTypeTableRows> kPaperTypeTable = MakeTable<kPaperTypeTableRows>(kPaperTypes);

int FindSourceRow(const MODELINFO& info, WORD sourceCode) {
  return FindItem(info.sources, kSourceTableSlots, [](WORD slot) { return kSourceTable[slot].code; }, sourceCode);
}

int FindPaperTypeRow(const MODELINFO& info, WORD paperTypeCode) {
  return FindItem(info.paperTypes, kPaperTypeTableRows, [](WORD row) { return kPaperTypeTable[row].code; },
                  paperTypeCode);
}

bool IsModelSource(const MODELINFO& info, LONG code) {
  // Codes outside the WORD range are refused rather than truncated: 0x10001 does not match code 1.
  if (code < 0 || code > 0xFFFF) return false;
  // The source list is searched first, then the paper type list.
  return FindSourceRow(info, static_cast<WORD>(code)) >= 0 || FindPaperTypeRow(info, static_cast<WORD>(code)) >= 0;
}

WORD SourceCodeAt(const MODELINFO& info, int position) { return SourceSlotAt(info, position).code; }

LPCWSTR SourceNameAt(const MODELINFO& info, int position) { return SourceDefName(SourceSlotAt(info, position)); }

WORD PaperTypeCodeAt(const MODELINFO& info, int position) { return PaperTypeRowAt(info, position).code; }

int FindMediaRow(const MODELINFO& info, WORD mediaIndex) {
  return FindItem(info.mediaTypes, kMediaRows, [&](WORD row) { return info.media[row].mediaIndex; }, mediaIndex);
}

WORD MediaIndexAt(const MODELINFO& info, int position) {
  const MEDIAROW* row = MediaRowAt(info, position);
  // A position that resolves to no row gives 0, in the same way as the mask and name id below.
  return row ? row->mediaIndex : 0;
}

OPTIONMASK MediaMaskAt(const MODELINFO& info, int position) {
  const MEDIAROW* row = MediaRowAt(info, position);
  return row ? row->mask : 0;
}

WORD MediaNameIdAt(const MODELINFO& info, int position) {
  const MEDIAROW* row = MediaRowAt(info, position);
  return row ? row->nameId : 0;
}
