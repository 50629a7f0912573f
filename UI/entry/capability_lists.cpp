// The papers and sources offered to applications.
#include "capability_lists.h"

#include <iterator>

#include "localize_names.h"
#include "paper_lookup.h"
#include "paper_name.h"
#include "source_lookup.h"
#include "strsafe.h"
#include "user_papers.h"

namespace {

// [PaperSourceType] bits of the outputs a finisher printer delivers to: the face-down
// stacker and both finisher outputs.
constexpr OPTIONMASK kFinisherOutputs = 0xE000;
constexpr SHORT kPaperCustomEnvelope = kPaperCustomSlotKind1;  // 264: never offered
// Offered width and length exchanged when the table has them the other way round.
constexpr SHORT kPaperDoublePostcardRotated = 82;
// The automatic source is offered ahead of every other source by OfferedSources.
constexpr WORD kSourceAutomatic = 7;

// Papers whose name comes from a string of its own on some models.
struct NAMEOVERRIDE {
  SHORT code;
  UINT stringId;
};
// These are used only when the model has CAP_ENVMODE, and this table is searched before the
// short-menu table.
constexpr NAMEOVERRIDE kEnvelopeModeNames[] = {{73, 336}, {74, 337}, {91, 338}, {271, 339}};
constexpr NAMEOVERRIDE kShortMenuNames[] = {{9, 346}, {13, 348}, {1, 347}};
// The short-menu names apply only to this model id, and only when CAP_SHORTMENU is set as well.
constexpr WORD kShortMenuModelId = 1;

// The sources beyond the installed optional trays: SouceOption's low byte counts them.
struct TRAYRULE {
  WORD code;
  WORD traysNeeded;
};
// Source 259 needs at least one installed optional tray and 262 needs four; for example, a low
// byte of 2 offers 259 and 260 but not 261 or 262.
constexpr TRAYRULE kOptionalTrays[] = {{259, 1}, {260, 2}, {261, 3}, {262, 4}};
constexpr WORD kSourceOptionalFeeder = 258;
// Bit 8 of SouceOption gates the optional feeder 258 and is separate from the tray count in the
// low byte.
constexpr WORD kOptionalFeederInstalled = 0x100;
constexpr WORD kTrayCountMask = 0xFF;

// The string that replaces the paper's name on this model; 0 when none does.
UINT NameOverride(const MODELINFO& info, SHORT code) {
  if (info.capFlags & CAP_ENVMODE)
    for (const NAMEOVERRIDE& row : kEnvelopeModeNames)
      if (row.code == code) return row.stringId;
  if ((info.capFlags & CAP_SHORTMENU) && info.modelId == kShortMenuModelId)
    for (const NAMEOVERRIDE& row : kShortMenuNames)
      if (row.code == code) return row.stringId;
  return 0;
}

SIZE OfferedSize(const MODELVIEW& view, int position, const PAPERDEF& row, const DRVDEVMODE& record) {
  // The custom-size bit is tested as a mask, while the user-sizes kind is compared as a whole
  // value, so any row carrying the custom bit takes this branch first.
  if (row.kind & kPaperKindCustomSize) return {record.UserWidth, record.UserLength};
  if (row.kind == kPaperKindUserSizes) return {record.SLPWidth, record.SLPLength};
  SIZE size = PaperMetricSize(view, position);
  // The sides are swapped only when the table's width is the shorter one; for example, a table
  // size of 100 × 148 is offered as 148 × 100.
  if (row.code == kPaperDoublePostcardRotated && size.cx < size.cy) size = {size.cy, size.cx};
  return size;
}

void AddModelPapers(const MODELVIEW& view, const DRVDEVMODE& record, HINSTANCE strings,
                    std::vector<OFFEREDPAPER>& papers) {
  const bool finisher = (view.finisherType & kFinisherInstalled) != 0;
  // DispType 0 selects millimetres for the formatted names; any other value selects inches.
  const int unit = record.DispType == 0 ? kUnitMillimetres : kUnitInches;
  WCHAR unitText[16];
  LoadUnitText(strings, unit, unitText, ARRAYSIZE(unitText));
  for (int position = 0; position < view.papers->count; ++position) {
    const PAPERDEF* row = PaperRowAt(view, position);
    // Positions that PaperRowAt cannot resolve are skipped, as is the custom envelope slot.
    if (!row || row->code == kPaperCustomEnvelope) continue;
    // With a finisher installed, only papers whose source mask includes the stacker or a finisher
    // output are offered.
    if (finisher && !(PaperMaskAt(view, position) & kFinisherOutputs)) continue;
    OFFEREDPAPER paper{};
    paper.id = static_cast<WORD>(row->code);
    const SIZE size = OfferedSize(view, position, *row, record);
    paper.width = size.cx;
    paper.length = size.cy;
    const UINT own = NameOverride(*view.info, row->code);
    // The formatted name is used when the model has no override, no string module was given, or
    // LoadStringW loads nothing.
    if (own == 0 || !strings || LoadStringW(strings, own, paper.name, kOfferedPaperNameChars) <= 0)
      FormatPaperName(view, position, record.UserWidth, record.UserLength, unit, unitText, paper.name,
                      kOfferedPaperNameChars);
    papers.push_back(paper);
  }
}

void AddUserPapers(const MODELVIEW& view, HINSTANCE strings, std::vector<OFFEREDPAPER>& papers) {
  // Both lists are reloaded before they are read, so the offered entries are the ones stored at
  // this call.
  ReloadUserPapers();
  ReloadLongPapers();
  // One range serves both lists, and only entries inside it for this model and finisher are
  // offered.
  const USERSIZERANGE& range = UserSizeRange(*view.info, view.finisherType);
  WCHAR mmText[16], inchText[16];
  LoadUnitText(strings, kUnitMillimetres, mmText, ARRAYSIZE(mmText));
  LoadUnitText(strings, kUnitInches, inchText, ARRAYSIZE(inchText));
  const UserPaperList normal = CurrentUserPapers();
  for (const USERPAPER* entry : SelectUserPapers(normal, range, RangeFilter::Inside)) {
    OFFEREDPAPER paper{entry->id, entry->width, entry->length, {}};
    UserPaperDisplayText(*entry, mmText, inchText, paper.name, kOfferedPaperNameChars);
    papers.push_back(paper);
  }
  const LongPaperList longPapers = CurrentLongPapers();
  for (const LONGPAPER* entry : SelectLongPapers(longPapers, range, RangeFilter::Inside)) {
    OFFEREDPAPER paper{entry->id, entry->width, entry->length, {}};
    LongPaperDisplayText(*entry, paper.name, kOfferedPaperNameChars);
    papers.push_back(paper);
  }
}

bool IsSourceInstalled(WORD code, WORD sourceOption) {
  if (code == kSourceOptionalFeeder) return (sourceOption & kOptionalFeederInstalled) != 0;
  for (const TRAYRULE& tray : kOptionalTrays)
    if (tray.code == code) return (sourceOption & kTrayCountMask) >= tray.traysNeeded;
  // Any source code not gated above counts as installed.
  return true;
}

OFFEREDSOURCE Offered(const SOURCEDEF& slot) {
  OFFEREDSOURCE source{slot.code, {}};
  StringCchCopyW(source.name, kOfferedSourceNameChars, SourceDefName(slot));  // cut to the slot
  return source;
}

}  // namespace

// The model's papers come first in table order, followed by the user papers and then the long
// papers.
std::vector<OFFEREDPAPER> OfferedPapers(const MODELVIEW& view, const DRVDEVMODE& record, HINSTANCE strings) {
  std::vector<OFFEREDPAPER> papers;
  AddModelPapers(view, record, strings, papers);
  AddUserPapers(view, strings, papers);
  return papers;
}

std::vector<OFFEREDSOURCE> OfferedSources(const MODELINFO& info, const DRVDEVMODE& record) {
  std::vector<OFFEREDSOURCE> sources;
  // Indices at or beyond kSourceTableSlots are dropped, so every pointer in the list refers into
  // kSourceTable.
  const auto slots = [&info] {
    std::vector<const SOURCEDEF*> list;
    for (int i = 0; i < info.sources.count; ++i)
      if (info.sources.items[i] < kSourceTableSlots) list.push_back(&kSourceTable[info.sources.items[i]]);
    return list;
  }();
  // Two passes put the automatic source first and then the installed sources in the model's order.
  for (const SOURCEDEF* slot : slots)
    if (slot->code == kSourceAutomatic) sources.push_back(Offered(*slot));
  for (const SOURCEDEF* slot : slots)
    if (slot->code != kSourceAutomatic && IsSourceInstalled(slot->code, record.SouceOption))
      sources.push_back(Offered(*slot));
  // Paper types follow the sources without the installation check; indices at or beyond
  // kPaperTypeTableRows are skipped.
  for (int i = 0; i < info.paperTypes.count; ++i)
    if (info.paperTypes.items[i] < kPaperTypeTableRows) sources.push_back(Offered(kPaperTypeTable[info.paperTypes.items[i]]));
  return sources;
}
