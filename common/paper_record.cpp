// The rendering library's paper record and margin offsets.
#include "paper_record.h"

#include <array>
#include <cstring>
#include <iterator>

#include "builtin_tables.h"
#include "paper_lookup.h"
#include "user_papers.h"

namespace {

// One row per row of the shipped paper table and in the same order, so GetMarginOffset can index
// it directly with a row number from a model's paper list.
struct STANDARDMARGIN {
  SHORT code;
  SHORT left;  // 1/300 inch
  SHORT top;
};
constexpr int kStandardMarginRows = 55;
// There is one row more than the names table has: the second 30 adds the custom row after it,
// while the 279 added after 278 takes the place of the 279 row that is skipped from the names.
static_assert(std::size(kPaperNames) + 1 == kStandardMarginRows);
// Only left and top are read from this value, and its code field is never used.
constexpr STANDARDMARGIN kUsualMargin{0, 50, 50};
constexpr SHORT kPaperListedTwice = 30;  // listed twice; its second row has its own margin
constexpr WORD kCustomKindAsked263 = 1;
constexpr WORD kCustomKindOther = 7;

// The standard margins, row for row with the shipped paper table: the paper names table's
// codes with a second 256 after the second 30 and with 278 before 279. All are 50, 50
// but the second 30 (128, 50) and 278 (37, 0).
std::array<STANDARDMARGIN, kStandardMarginRows> MakeStandardMargins() {
  std::array<STANDARDMARGIN, kStandardMarginRows> rows{};
  size_t count = 0;
  // This counts the rows with code 30. The && means it only grows on those rows, and only the
  // second of them gets the 128 left margin and the extra custom row.
  int thirties = 0;
  const auto add = [&](SHORT code, SHORT left, SHORT top) { rows[count++] = {code, left, top}; };
  for (const PAPERNAMEROW& name : kPaperNames) {
    // 279 is skipped here so that it appears once, right after 278, where the branch for
    // kPaperSuperLong adds it.
    if (name.code == 279) continue;  // follows 278
    if (name.code == kPaperListedTwice && ++thirties == 2) {
      add(name.code, 128, 50);
      add(kPaperCustom, kUsualMargin.left, kUsualMargin.top);
    } else if (name.code == kPaperSuperLong) {
      add(name.code, 37, 0);
      add(279, kUsualMargin.left, kUsualMargin.top);
    } else {
      add(name.code, kUsualMargin.left, kUsualMargin.top);
    }
  }
  return rows;
}
const std::array<STANDARDMARGIN, kStandardMarginRows> kStandardMargins = MakeStandardMargins();

// Short-menu models of model id 1 name three papers differently.
struct NAMEIDSWAP {
  SHORT from;
  SHORT to;
};
constexpr NAMEIDSWAP kShortMenuNameIds[] = {{300, 346}, {303, 348}, {305, 347}};

// Both custom slot codes map to kPaperCustom, so a lookup of either finds the one custom row.
// Every other code passes through unchanged.
SHORT AsCustom(SHORT code) {
  return code == kPaperCustomSlot || code == kPaperCustomSlotKind1 ? kPaperCustom : code;
}

}  // namespace

BOOL GetPaperRecord(const MODELVIEW& view, SHORT paperCode, PAPERDEF* record, PAPERPRINTABLE* printable) {
  // An empty list returns before record or printable is touched.
  if (view.papers->count == 0) return TRUE;
  const SHORT code = AsCustom(paperCode);
  int position = 0;
  while (position < view.papers->count && PaperCodeAt(view, position) != code) ++position;
  const PAPERDEF* row = PaperRowAt(view, position);
  if (!row) return FALSE;
  if (record) {
    std::memcpy(record, row, sizeof *record);
    std::memset(record->name, 0, sizeof record->name);
    if ((view.info->capFlags & CAP_SHORTMENU) && view.info->modelId == 1)
      for (const NAMEIDSWAP& swap : kShortMenuNameIds)
        if (record->nameId == swap.from) {
          record->nameId = swap.to;
          break;
        }
    if (code == kPaperCustom) {
      const USERSIZERANGE& range = UserSizeRange(*view.info, view.finisherType);
      record->width = range.maxWidthDots;
      record->length = range.maxLengthDots;
      // The printable width keeps the left margin on both sides: a width of 3000 with a left
      // margin of 50 gives 2900. The result is cast to SHORT.
      record->portrait.printableWidth = static_cast<SHORT>(record->width - 2 * record->portrait.leftMargin);
      record->portrait.printableLength = static_cast<SHORT>(record->length - 2 * record->portrait.topMargin);
      record->landscape = record->portrait;
      // paperCode tells which slot was asked for, because AsCustom has already folded both slots
      // into code.
      const bool asked263 = paperCode == kPaperCustomSlot;
      record->code = asked263 ? kPaperCustomSlot : kPaperCustomSlotKind1;
      record->kind = asked263 ? kCustomKindAsked263 : kCustomKindOther;
    }
  }
  if (printable) {
    printable->code = row->code;
    // The factor 254/30 takes 1/300 inch to 0.01 mm, and the multiplication comes first: 2400
    // gives 20320.
    printable->width = row->portrait.printableWidth * 254 / 30;
    printable->length = row->portrait.printableLength * 254 / 30;
  }
  return TRUE;
}

POINT GetMarginOffset(const MODELVIEW& view, int orientation, SHORT paperCode) {
  POINT offset{0, 0};
  // Without common data there are no model margins to compare, so the answer is (0, 0).
  if (!view.common) return offset;
  const SHORT code = AsCustom(paperCode);
  for (WORD rowNumber : view.papers->rows) {
    // A row number that lies past either table is skipped, so neither array is indexed out of
    // bounds.
    if (rowNumber >= kStandardMarginRows || rowNumber >= view.common->paperRows) continue;
    const STANDARDMARGIN& standard = kStandardMargins[rowNumber];
    if (standard.code != code) continue;
    const PAPERDEF& row = view.common->papers[rowNumber];
    const PAPERORIENT& block = orientation == DMORIENT_PORTRAIT ? row.portrait : row.landscape;
    // A left margin of 60 on a row whose standard is 50 gives x = 10. On the second 30, whose
    // standard is 128, the same 60 gives -68.
    offset = {block.leftMargin - standard.left, block.topMargin - standard.top};
  }
  return offset;
}
