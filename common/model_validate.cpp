// Bounds of the model data's indexes (table in model_validate.h).
#include "model_validate.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "builtin_tables.h"

namespace {

// The row counts of the built-in tables are the exclusive upper bounds that list items and
// "QualityType" numbers are checked against.
constexpr int kQualityRows = static_cast<int>(std::size(kQualityTable));
constexpr int kSourceRows = static_cast<int>(std::size(kSources));
constexpr int kPaperTypeRows = static_cast<int>(std::size(kPaperTypes));

// Gives both list kinds one view of their storage, so IsValidList and SanitizeList serve either;
// the mutable overloads let SanitizeList compact in place.
std::span<const WORD> Items(const PAPERLIST& list) { return list.rows; }
std::span<const WORD> Items(const INDEXLIST& list) { return list.items; }
std::span<WORD> Items(PAPERLIST& list) { return list.rows; }
std::span<WORD> Items(INDEXLIST& list) { return list.items; }

// A list passes when its count fits its storage, every item below the count is under `bound`, and
// every slot past the count is 0. Its default must lie below the count, or be 0 when the count is
// 0, because max(count, 1) is then 1. Example: count 2, items {3, 5, 0}, bound 6 and default 1
// pass; default 2 fails.
template <typename List>
bool IsValidList(const List& list, int bound, bool mayHaveNoDefault) {
  const auto items = Items(list);
  // The loop runs over every slot rather than just the counted ones, so a stale item left past the
  // count also fails.
  if (list.count > items.size()) return false;
  for (size_t i = 0; i < items.size(); ++i)
    if (i < list.count ? items[i] >= bound : items[i] != 0) return false;
  // The default is read into an int so the comparisons below are made in int.
  const int defaultIndex = list.defaultIndex;
  if (mayHaveNoDefault && defaultIndex == -1) return true;
  return defaultIndex >= 0 && defaultIndex < std::max<int>(list.count, 1);
}

// Keeps the in-range items at the front in their order, zeroes the rest, and moves the default
// with its item. Example: items {2, 9, 4}, count 3, bound 5, default 2: the 9 is dropped, items
// become {2, 4, 0}, count 2, default 1. With default 1 (the dropped 9) the default becomes 0
// instead.
template <typename List>
void SanitizeList(List& list, int bound, bool mayHaveNoDefault) {
  const auto items = Items(list);
  // The count is clamped to the storage so that an oversized count never reads past the array.
  const int count = std::min<int>(list.count, static_cast<int>(items.size()));
  const int oldDefault = list.defaultIndex;
  // This is the default kept when the old default's item is dropped or lies beyond the count: -1
  // only for a list that may have none and already had -1, else 0.
  int newDefault = mayHaveNoDefault && oldDefault == -1 ? -1 : 0;
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (items[i] >= bound) continue;
    // `kept` is where item i lands. Since kept never exceeds i, the write below never overwrites
    // an item not yet read.
    if (i == oldDefault) newDefault = kept;
    items[kept++] = items[i];
  }
  // Zeroing the slots past `kept` is what IsValidList requires of the slots beyond the count.
  std::fill(items.begin() + kept, items.end(), WORD{0});
  list.count = static_cast<WORD>(kept);
  list.defaultIndex = static_cast<decltype(list.defaultIndex)>(newDefault);
}

// True when a NUL lies anywhere in the fixed array, so reading the field as a C string stays
// inside it.
template <size_t N>
bool IsTerminated(const WCHAR (&text)[N]) {
  return std::find(std::begin(text), std::end(text), WCHAR{0}) != std::end(text);
}

bool IsValidOrient(const PAPERORIENT& orient) {
  return orient.commandCount >= 0 && orient.commandCount <= kMaxCommandBytes;
}

// The table must hold exactly kMediaRows rows, each matching the built-in row at the same place in
// both index and name id.
bool IsValidMediaTable(const MODELINFO& info) {
  if (info.mediaRowCount != kMediaRows) return false;
  for (int row = 0; row < kMediaRows; ++row)
    if (info.media[row].mediaIndex != kMediaTable[row].mediaIndex || info.media[row].nameId != kMediaTable[row].nameId)
      return false;
  return true;
}

// Checks the driver name, the defaults' texts and both faces of every substitution slot, all of
// them, whatever substCount says.
bool AreValidTexts(const MODELINFO& info) {
  if (!IsTerminated(info.driverName) || !IsTerminated(info.ud.driverName) || !IsTerminated(info.ud.szFont) ||
      !IsTerminated(info.ud.ValCode_Pass))
    return false;
  return std::all_of(std::begin(info.subst), std::end(info.subst), [](const SUBSTSLOT& slot) {
    return IsTerminated(slot.trueTypeFace) && IsTerminated(slot.deviceFont);
  });
}

bool IsValidQuality(SHORT row) { return row >= -1 && row < kQualityRows; }

}  // namespace

// Only the cell count is bounded, not each side, so any shape whose product stays within
// kGrayCells passes.
bool IsValidGrayTable(const GRAYTABLE& table) {
  return static_cast<DWORD>(table.width) * table.height <= kGrayCells;
}

bool IsValidPaperRow(const PAPERDEF& row) {
  return IsTerminated(row.name) && IsValidOrient(row.portrait) && IsValidOrient(row.landscape);
}

// Checks every paper row and grey-level table in the image, not just the rows in use.
bool IsValidCommonImage(const COMMONCACHE& image) {
  return std::all_of(std::begin(image.papers), std::end(image.papers), IsValidPaperRow) &&
         std::all_of(std::begin(image.grayTables), std::end(image.grayTables), IsValidGrayTable);
}

// The three paper lists share paperRows, the caller's count of table rows in use. Only the source
// list may have no default. A model carrying the installed-finisher bit fails, since that bit is
// added per caller.
bool IsValidModelInfo(const MODELINFO& info, int paperRows) {
  return IsValidList(info.paper, paperRows, false) && IsValidList(info.paperInch, paperRows, false) &&
         IsValidList(info.paperMm, paperRows, false) && IsValidList(info.sources, kSourceRows, true) &&
         IsValidList(info.paperTypes, kPaperTypeRows, false) && IsValidList(info.mediaTypes, kMediaRows, false) &&
         info.ditherMesh.count <= kDitherSlots && info.ditherLine.count <= kDitherSlots &&
         std::all_of(std::begin(info.qualityType), std::end(info.qualityType), IsValidQuality) &&
         info.location <= kLocationAos && info.substCount == kSubstSlots && IsValidMediaTable(info) &&
         AreValidTexts(info) && (info.finisherType & kFinisherInstalled) == 0;
}

// Repairs only the lists and quality numbers. Dither counts, location, the media table, texts and
// finisher bits are not touched here.
void SanitizeModelInfo(MODELINFO& info, int paperRows) {
  SanitizeList(info.paper, paperRows, false);
  SanitizeList(info.paperInch, paperRows, false);
  SanitizeList(info.paperMm, paperRows, false);
  SanitizeList(info.sources, kSourceRows, true);
  SanitizeList(info.paperTypes, kPaperTypeRows, false);
  SanitizeList(info.mediaTypes, kMediaRows, false);
  // -1 is the value IsValidQuality always accepts.
  for (SHORT& row : info.qualityType)
    if (!IsValidQuality(row)) row = -1;
}

// Only trailing rows with code 0 are dropped; zero-code rows before the last coded row stay in the
// count. Example: codes {5, 0, 7, 0, 0, …} give 3; a table with no code gives 0.
int CountPaperRows(const PAPERDEF (&papers)[kPaperTableRows]) {
  int rows = kPaperTableRows;
  while (rows > 0 && papers[rows - 1].code == 0) --rows;
  return rows;
}
