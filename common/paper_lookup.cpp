// Lookups on a model's paper list.
#include "paper_lookup.h"

#include <algorithm>
#include <iterator>

namespace {

// Codes that IsEnvelopeClass treats as envelopes whatever the list or user entries say.
constexpr SHORT kEnvelopeCodes[] = {73, 74, 91, 259, 264, 271, 272, 273, 274};
// An inclusive range of long-paper codes, looked up only in the long list.
constexpr SHORT kFirstLongCode = 616;
constexpr SHORT kLastLongCode = 656;
constexpr SHORT kFirstUserCode = 356;

// Only positions inside the list's count pass; negatives, including the -1 of an empty list, fail.
bool IsPosition(const MODELVIEW& view, int position) { return position >= 0 && position < view.papers->count; }

bool IsLongCode(SHORT code) { return code >= kFirstLongCode && code <= kLastLongCode; }

// The range comes from the model together with the view's finisher bits, so a caller's added bit
// goes into it.
const USERSIZERANGE& RangeOf(const MODELVIEW& view) { return UserSizeRange(*view.info, view.finisherType); }

// A normal entry counts only when a normal list is given, the code is at least kFirstUserCode, and
// its size lies inside the range.
const USERPAPER* InsideUserPaper(const MODELVIEW& view, SHORT code, const USERLISTS& lists) {
  if (!lists.normal || code < kFirstUserCode) return nullptr;
  const USERPAPER* entry = FindUserPaper(*lists.normal, static_cast<WORD>(code));
  return entry && IsInsideRange(*entry, RangeOf(view)) ? entry : nullptr;
}

const LONGPAPER* LongPaperOf(SHORT code, const USERLISTS& lists) {
  return lists.longPapers && IsLongCode(code) ? FindLongPaper(*lists.longPapers, static_cast<WORD>(code)) : nullptr;
}

// Positions whose stored row falls outside the common table are skipped, not matched.
int FindListedPaper(const MODELVIEW& view, SHORT code) {
  for (int position = 0; position < view.papers->count; ++position) {
    const PAPERDEF* row = PaperRowAt(view, position);
    if (row && row->code == code) return position;
  }
  return kPaperNotFound;
}

const PAPERDEF* RowOrDefault(const MODELVIEW& view, int position) {
  return PaperRowAt(view, PaperPositionOrDefault(view, position));
}

}  // namespace

// There are two bounds here: the position within the list, and the stored row within the common
// table's rows in use. Missing common data, or either bound failing, gives nullptr.
const PAPERDEF* PaperRowAt(const MODELVIEW& view, int position) {
  if (!view.common || !IsPosition(view, position)) return nullptr;
  const WORD row = view.papers->rows[position];
  return row < view.common->paperRows ? &view.common->papers[row] : nullptr;
}

// Example: count 3 with default 1: position 5 gives 1, position 2 gives 2; an empty list gives -1.
int PaperPositionOrDefault(const MODELVIEW& view, int position) {
  if (IsPosition(view, position)) return position;
  return IsPosition(view, view.papers->defaultIndex) ? view.papers->defaultIndex : -1;
}

int FindPaperRow(const MODELVIEW& view, SHORT paperCode, const USERLISTS* lists) {
  if (paperCode == 0) return kPaperNotFound;
  // The list is searched first, so a listed code wins over any user entry with the same code.
  const int position = FindListedPaper(view, paperCode);
  if (position >= 0) return position;
  if (!lists) return kPaperUserDefined;
  if (InsideUserPaper(view, paperCode, *lists)) return kPaperUserDefined;
  const LONGPAPER* longPaper = LongPaperOf(paperCode, *lists);
  if (longPaper && IsInsideRange(*longPaper, RangeOf(view))) return kPaperLongDefined;
  return kPaperNotFound;
}

SHORT PaperCodeAt(const MODELVIEW& view, int position) {
  const PAPERDEF* row = PaperRowAt(view, position);
  return row ? row->code : 0;
}

WORD PaperKindAt(const MODELVIEW& view, int position) {
  const PAPERDEF* row = PaperRowAt(view, position);
  return row ? row->kind : 0;
}

OPTIONMASK PaperMaskAt(const MODELVIEW& view, int position) {
  const int at = PaperPositionOrDefault(view, position);
  // The mask table is indexed by the stored table row, not the list position, so positions sharing
  // a row share a mask.
  return at >= 0 ? view.info->paperSourceMasks[view.papers->rows[at]] : 0;
}

SIZE PaperMetricSize(const MODELVIEW& view, int position) { return PaperRowMetricSize(RowOrDefault(view, position)); }

SIZE PaperRowMetricSize(const PAPERDEF* row) {
  if (!row) return {0, 0};
  // The exact metric size is used whenever either side is non-zero.
  if (row->mmWidth != 0 || row->mmLength != 0) return {row->mmWidth, row->mmLength};
  // 1/300 inch is 254/300 tenth-millimetres, that is 127/150; adding 75 rounds a non-negative
  // result half up. Example: 2480 dots gives (314960 + 75) / 150 = 2100.
  const auto toMm = [](LONG dots) { return (dots * 127 + 75) / 150; };
  return {toMm(row->width), toMm(row->length)};
}

SIZE PaperPrintableSize(const MODELVIEW& view, int position, int orientation) {
  const PAPERDEF* row = RowOrDefault(view, position);
  if (!row) return {0, 0};
  // Any orientation other than DMORIENT_PORTRAIT takes the landscape block.
  const PAPERORIENT& block = orientation == DMORIENT_PORTRAIT ? row->portrait : row->landscape;
  return {block.printableWidth, block.printableLength};
}

int PaperDisplayName(const MODELVIEW& view, int position, HINSTANCE strings, LPWSTR out, int capacity) {
  const PAPERDEF* row = PaperRowAt(view, position);
  // The buffer is emptied before the row is checked, so a missing row still leaves a terminated
  // empty string.
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  return row ? LoadStringW(strings, static_cast<UINT>(static_cast<WORD>(row->displayId)), out, capacity) : 0;
}

SHORT DuplexPaper(const MODELVIEW& view, SHORT paperCode) {
  // Example: 630 becomes kPaperSuperLong, 400 becomes kPaperCustom and 9 stays 9. The mapped code
  // is then checked against the list like any other.
  const SHORT mapped = IsLongCode(paperCode) ? kPaperSuperLong : paperCode > kFirstUserCode ? kPaperCustom : paperCode;
  // Asking for position -1 yields the list default's code, or 0 for an empty list.
  const SHORT defaultPaper = PaperCodeAt(view, PaperPositionOrDefault(view, -1));
  const int position = FindListedPaper(view, mapped);
  if (position < 0) return defaultPaper;
  return (PaperMaskAt(view, position) & kMaskTwoSided) ? mapped : defaultPaper;
}

int IsUserSizePaper(const MODELVIEW& view, SHORT paperCode, const USERLISTS& lists) {
  // The long list is tried first. A normal entry answers 0 without the range check FindPaperRow
  // makes.
  if (LongPaperOf(paperCode, lists)) return 1;
  if (lists.normal && paperCode >= kFirstUserCode && FindUserPaper(*lists.normal, static_cast<WORD>(paperCode))) return 0;
  const int position = FindListedPaper(view, paperCode);
  return position >= 0 && PaperKindAt(view, position) == kPaperKindUserSizes ? 1 : 0;
}

int IsEnvelopeClass(const MODELVIEW& view, SHORT paperCode, WORD customKind, const USERLISTS& lists) {
  if (std::find(std::begin(kEnvelopeCodes), std::end(kEnvelopeCodes), paperCode) != std::end(kEnvelopeCodes)) return 1;
  // Any non-zero customKind counts.
  if (paperCode == kPaperCustom) return customKind ? 1 : 0;
  const USERPAPER* entry = InsideUserPaper(view, paperCode, lists);
  return entry && entry->kind == 1 ? 1 : 0;
}
