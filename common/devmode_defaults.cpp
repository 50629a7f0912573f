// The default settings record: constants and key values from the field table, then the
// fields derived from several keys or from the model, then the table's range checks.
#include "devmode_defaults.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "builtin_tables.h"
#include "devmode_fields.h"
#include "devmode_quality.h"
#include "devmode_rules.h"
#include "paper_lookup.h"
#include "source_lookup.h"
#include "super_long.h"
#include "user_papers.h"

namespace {

// Every built record claims these members. SetFields ORs them in, then drops DM_PRINTQUALITY when
// APQuality is non-zero. The static_assert pins the union to one mask, so adding or removing a
// flag here stops the build until both change together.
constexpr DWORD kBaseFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY |
                              DM_COLOR | DM_BITSPERPEL;
static_assert(kBaseFields == 0x40F03);

// These paper codes are tested against the selected paper. The three user-size codes take their
// width and length from the record's user size in SetPaper. The super-long code and the inclusive
// range 616 to 656 set bit 0 of LongPaperFlags.
constexpr SHORT kPaperUser = 256;
constexpr SHORT kPaperCustom = 263;
constexpr SHORT kPaperCustomLong = 264;
constexpr SHORT kPaperSuperLong = 278;
constexpr SHORT kFirstLongUserPaper = 616;
constexpr SHORT kLastLongUserPaper = 656;

constexpr DWORD kLayoutBooklet = 1;

// Colour mode and sub-selection by "UDColorTabPosition", for the short and the full menu;
// any other position is mode 0, sub-selection 0.
constexpr SHORT kColourModeMonochrome = 2;
struct COLOURROW {
  SHORT position;
  COLOURDEFAULT shortMenu;
  COLOURDEFAULT fullMenu;
};
// Example: position 2 gives mode 1 with sub-selection 0 on the short menu, but sub-selection 2 on
// the full menu. Position 4 gives mode 0 on the short menu and the monochrome mode on the full
// one.
constexpr COLOURROW kColourByPosition[] = {
    {1, {1, 1}, {1, 1}},
    {2, {1, 0}, {1, 2}},
    {3, {kColourModeMonochrome, 0}, {1, 0}},
    {4, {0, 0}, {kColourModeMonochrome, 0}},
};

// A key that sets a bit when non-zero.
struct KEYBIT {
  SHORT UDSETTINGS::*key;
  DWORD bit;
};
constexpr KEYBIT kEnlargeBits[] = {{&UDSETTINGS::DirectionAuto, 0x1},
                                   {&UDSETTINGS::DirectionPort, 0x2},
                                   {&UDSETTINGS::RegistMarks, 0x4},
                                   {&UDSETTINGS::Overlap, 0x8}};
// None of these bits falls inside the Reject mask 0x3FFFFF08 of BookletFlags, so the build pass
// keeps any combination built here. Bit 0x8, or any bit from 0x100 upward, would reset the field
// to 0.
constexpr KEYBIT kBookletBits[] = {{&UDSETTINGS::RightToLeft, 0x2},
                                   {&UDSETTINGS::TwoUp, 0x20},
                                   {&UDSETTINGS::SyncOrderBooklet, 0x40},
                                   {&UDSETTINGS::ReverseBooklet, 0x80}};
constexpr KEYBIT kOptionBits[] = {{&UDSETTINGS::Finisher, kOptionFinisher},
                                  {&UDSETTINGS::Hdd, kOptionHdd},
                                  {&UDSETTINGS::Duplex, kOptionDuplex},
                                  {&UDSETTINGS::CardAuth, kOptionCardAuth}};
constexpr KEYBIT kDetailBits[] = {{&UDSETTINGS::fDriverExpand, 0x1},   {&UDSETTINGS::AdjLine, 0x8},
                                  {&UDSETTINGS::AP_Collate, 0x10},     {&UDSETTINGS::MaintenanceCycle, 0x20},
                                  {&UDSETTINGS::JobSpool, 0x40},       {&UDSETTINGS::TIFF, 0x80},
                                  {&UDSETTINGS::BlackLetter, 0x1000},  {&UDSETTINGS::SpoolEMF, 0x8000}};

template <size_t N>
DWORD KeyBits(const UDSETTINGS& ud, const KEYBIT (&bits)[N]) {
  DWORD value = 0;
  for (const KEYBIT& row : bits)
    if (ud.*row.key != 0) value |= row.bit;
  return value;
}

// Printer memory: the base by font kind, less the share of the resolution.
constexpr DWORD kMemoryResidentFonts = 3316;
constexpr DWORD kMemoryNoResidentFonts = 3496;
struct MEMORYSHARE {
  WORD dpi;
  DWORD share;
};
constexpr MEMORYSHARE kMemoryShares[] = {{300, 160}, {600, 320}, {1200, 480}};

// A negative quality is a step, which DpiOfStep turns into dpi; a non-negative quality is taken as
// the dpi itself. Example: a model with resident fonts at 600 dpi gives 3316 - 320 = 2996. A model
// without them at 400 dpi matches no row and keeps 3496.
DWORD AvailableMemory(const MODELINFO& info, SHORT uiQuality) {
  const WORD dpi = uiQuality < 0 ? DpiOfStep(info, uiQuality) : static_cast<WORD>(uiQuality);
  DWORD memory = (info.capFlags & CAP_RESIDENTFONT) ? kMemoryResidentFonts : kMemoryNoResidentFonts;
  for (const MEMORYSHARE& row : kMemoryShares)
    if (row.dpi == dpi) memory -= row.share;
  return memory;
}

// "UDmultiPort" and "UDmultiLand" 0 to 3 select one bit of each half; others none.
DWORD NupOrder(const UDSETTINGS& ud) {
  // Example: multiPort 2 and multiLand 0 give 0x4 | 0x10000 = 0x10004, while -1 in both gives 0.
  // Each result stays in the low nibble of each half, so it passes the field's Reject(0xFFF0FFF0).
  DWORD order = 0;
  if (ud.multiPort >= 0 && ud.multiPort <= 3) order |= 0x1u << ud.multiPort;
  if (ud.multiLand >= 0 && ud.multiLand <= 3) order |= 0x10000u << ud.multiLand;
  return order;
}

LONG EnlargeTiles(LONG enlarge) { return enlarge == 1 ? 4 : enlarge == 2 ? 9 : 2; }

SHORT AutoColorBkMode(SHORT key) { return key == 0 || key == 2 || key == 3 ? key : 1; }

// Example: a CAP_MKK model with BlackFinish 0 and AlMatte 1 gives 0x1 | 0x20 = 0x21. Without
// CAP_MKK, only 0x100 can be set. None of these bits is in the Graphics rule's 0xEEC8 mask, so the
// build pass keeps the value.
WORD GraphicsFlags(CAPFLAGS caps, const UDSETTINGS& ud) {
  WORD flags = ud.Rop_MultiColor != 0 ? 0x100 : 0;
  if (caps & CAP_MKK) {
    flags |= ud.BlackFinish == 2 ? 0x4 : ud.BlackFinish == 1 ? 0x2 : 0x1;
    if (ud.AlMatte != 0) flags |= 0x20;
    if (ud.PopBlkGen != 0) flags |= 0x1000;
  }
  return flags;
}

bool IsLongPaper(SHORT code) {
  return code == kPaperSuperLong || (code >= kFirstLongUserPaper && code <= kLastLongUserPaper);
}

bool IsUserSizePaper(SHORT code) { return code == kPaperUser || code == kPaperCustom || code == kPaperCustomLong; }

// The paper table row of a position in the caller's paper list; none when out of range.
const PAPERDEF* PaperRow(const MODELVIEW& view, int position) {
  // Both lookups are bounded. The position indexes the caller's list, and the list entry indexes
  // the shared table of kPaperTableRows rows. A missing table, a negative position or a row number
  // past the table gives nullptr.
  if (!view.common || !view.papers || position < 0 || position >= view.papers->count) return nullptr;
  const WORD row = view.papers->rows[position];
  return row < kPaperTableRows ? &view.common->papers[row] : nullptr;
}

const PAPERDEF* FindPaperByCode(const MODELVIEW& view, SHORT code) {
  if (!view.common) return nullptr;
  for (const PAPERDEF& paper : view.common->papers)
    if (paper.code == code) return &paper;
  return nullptr;
}

SHORT DefaultMedia(const MODELINFO& info) {
  const INDEXLIST& media = info.mediaTypes;
  if (media.defaultIndex < 0 || media.defaultIndex >= media.count) return 0;
  const WORD row = media.items[media.defaultIndex];
  return row < std::size(kMediaTable) ? static_cast<SHORT>(kMediaTable[row].mediaIndex) : 0;
}

void CopyName(WCHAR (&field)[kDevmodeNameChars], LPCWSTR name) {
  if (name) lstrcpynW(field, name, kDevmodeNameChars);
}

// Constants and key values of the field table.
void FillFromTable(DRVDEVMODE& record, const UDSETTINGS& ud) {
  // Derived and zero fields are skipped here. The Set steps that follow write the derived ones,
  // and the rest keep the 0 from the clearing. Values pass through WriteDevmodeField, so they are
  // cut to the field's width.
  for (const DEVMODEFIELD& field : DevmodeFields()) {
    if (field.dflt.kind == DefaultKind::Constant) WriteDevmodeField(record, field, field.dflt.value);
    if (field.dflt.kind == DefaultKind::Key) WriteDevmodeField(record, field, ReadDefaultKey(ud, field.dflt));
  }
}

void SetColour(DRVDEVMODE& record, const MODELINFO& info, const UDSETTINGS& ud) {
  const COLOURDEFAULT colour = DefaultColourMode(info, ud.ColorTabPosition);
  // Example: on a short menu, position 3 gives the monochrome mode, so ColorMode is 1 and
  // ColorPrint is 0. dmColor is monochrome even when fColor is 1; it is colour only when fColor is
  // 1 and the mode is not monochrome.
  record.ColorMode = colour.mode != 0 ? 1 : 0;
  record.ColorTab = colour.tab;
  record.ColorPrint = colour.mode == kColourModeMonochrome ? 0 : 1;
  record.fColor = ud.fColor == 1 ? 1 : 0;
  record.dm.dmColor = ud.fColor == 1 && colour.mode != kColourModeMonochrome ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
}

void SetLayout(DRVDEVMODE& record, const MODELINFO& info, const UDSETTINGS& ud) {
  const bool duplex = (info.capFlags & CAP_DUPLEX) != 0;
  // A booklet survives only on a model with CAP_DUPLEX whose Duplex key is non-zero. Example: mode
  // 1 without the capability becomes 0, while modes 0 and 2 always pass unchanged.
  record.dwFinishingMode = ud.dwFinishingMode == kLayoutBooklet && (!duplex || ud.Duplex == 0) ? 0 : ud.dwFinishingMode;
  record.dm.dmDuplex = duplex ? ud.dmDuplex : 0;
  record.BandArea_BookLet = duplex ? ud.BandArea_BookLet : 0;
  const bool booklet = record.dwFinishingMode == kLayoutBooklet;
  record.BandArea = booklet ? record.BandArea_BookLet : record.BandArea_Nup;
  record.BandWidth = booklet ? record.BandWidth_BookLet : record.BandWidth_Nup;
  record.NupOrder = NupOrder(ud);
  record.EnlargeTiles = EnlargeTiles(ud.Enlarge);
  record.EnlargeFlags = KeyBits(ud, kEnlargeBits);
  record.BookletFlags = KeyBits(ud, kBookletBits);
  record.FitFlags = ud.fitpage != 0 ? 0x1 : 0;
}

void SetOptions(DRVDEVMODE& record, const MODELINFO& info, const UDSETTINGS& ud) {
  const CAPFLAGS caps = info.capFlags;
  const bool residentFonts = (caps & CAP_RESIDENTFONT) != 0;
  record.InstalledOptions = static_cast<WORD>(KeyBits(ud, kOptionBits));
  if (ud.CriptJobOnly == 1 || ud.CriptJobOnly == 2) record.InstalledOptions |= kOptionSecureOnly;
  record.JobTypeOptions = ud.dwJobTypeOption != 0 ? 0x1B : 0x1A;
  record.DetailFlags = static_cast<WORD>(KeyBits(ud, kDetailBits));
  record.GraphicsFlags = static_cast<SHORT>(GraphicsFlags(caps, ud));
  record.SizeCheck = static_cast<WORD>((ud.sizechk != 0 ? 0x1 : 0) |
                                       ((caps & CAP_A3PRINTER) && ud.LongEdge != 0 ? 0x2 : 0));
  record.FinishFlags = ud.fStaplePos != 0 ? 0x1 : 0;
  record.AutoTray = ud.autotray != 0 ? 1 : 0;
  record.LandDirect = ud.LandDirect == 0 ? 1 : 0;
  record.PortDirect = ud.PortDirect != 0 ? 1 : 0;
  DeriveRasterOutput(record, info);
  record.reserved814 = residentFonts ? 2 : 1;
  // Without CAP_FONTSUBSTITUTION the key is ignored and 0 is stored. With it, the key is copied as
  // is and left to the Fontsubst rule.
  record.UsePrinterFont = (caps & CAP_FONTSUBSTITUTION) ? ud.UsePrinterFont : 0;
  record.dm.dmTTOption = ud.OUTorBIT != 0 ? DMTT_DOWNLOAD : DMTT_DOWNLOAD_OUTLINE;
  record.AutoColorBkMode = AutoColorBkMode(ud.AutoColorBkMode);
}

void SetQuality(DRVDEVMODE& record, const MODELINFO& info, const UDSETTINGS& ud) {
  record.dm.dmPrintQuality = NormalisePrintQuality(ud.PrintQuality);
  const SHORT step = ud.UiQuality;
  record.UiQuality = step >= kQualityHigh && step <= kQualityDraft ? step : kQualityDefaultStep;
  // A negative normalised print quality overrides the step. AvailableMemory then treats that
  // negative value as a step too, so memory must be computed after this line.
  if (record.dm.dmPrintQuality < 0) record.UiQuality = record.dm.dmPrintQuality;
  record.AvailableMemory = AvailableMemory(info, record.UiQuality);
}

void SetPaper(DRVDEVMODE& record, const MODELVIEW& view) {
  const PAPERDEF* paper = view.papers ? PaperRow(view, view.papers->defaultIndex) : nullptr;
  const SHORT code = paper ? paper->code : 0;
  const SIZE size = PaperRowMetricSize(paper);
  record.dm.dmPaperSize = code;
  record.SheetPaperSize = static_cast<DWORD>(code);
  record.LongPaperFlags = IsLongPaper(code) ? 0x1 : 0;
  // When the user size already in the record lies outside the model's range for its finisher type,
  // both the user and the sheet sizes take the default paper's metric size. When it lies inside,
  // SheetWidth and SheetLength are not written here.
  if (!IsInsideRange(UserSizeRange(*view.info, view.finisherType), record.UserWidth, record.UserLength)) {
    record.UserWidth = record.SheetWidth = static_cast<SHORT>(size.cx);
    record.UserLength = record.SheetLength = static_cast<SHORT>(size.cy);
  }
  if (IsUserSizePaper(code)) {
    record.dm.dmPaperWidth = record.UserWidth;
    record.dm.dmPaperLength = record.UserLength;
    record.dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  } else {
    record.dm.dmPaperWidth = static_cast<SHORT>(size.cx);
    record.dm.dmPaperLength = static_cast<SHORT>(size.cy);
  }
  const MODELINFO& info = *view.info;
  if (!IsModelSource(info, record.dm.dmDefaultSource)) record.dm.dmDefaultSource = static_cast<SHORT>(SourceCodeAt(info, -1));
  record.MediaType = DefaultMedia(info);
}

void SetSuperLong(DRVDEVMODE& record, const MODELVIEW& view) {
  SetSuperLongDefaults(record, PaperRowMetricSize(FindPaperByCode(view, kPaperSuperLong)));
}

void SetFields(DRVDEVMODE& record, const UDSETTINGS& ud) {
  record.dm.dmFields |= kBaseFields;
  if (record.InstalledOptions & kOptionDuplex) record.dm.dmFields |= DM_DUPLEX;
  if (ud.ScaleField != 0) record.dm.dmFields |= DM_SCALE;
  if (record.APQuality != 0) record.dm.dmFields &= ~DM_PRINTQUALITY;
  ApplyCollateRule(record, ud);
}

}  // namespace

COLOURDEFAULT DefaultColourMode(const MODELINFO& info, SHORT position) {
  const bool shortMenu = (info.capFlags & CAP_SHORTMENU) != 0;
  COLOURDEFAULT colour{0, 0};
  for (const COLOURROW& row : kColourByPosition)
    if (row.position == position) colour = shortMenu ? row.shortMenu : row.fullMenu;
  // Monochrome models are forced to mode 2 but keep the position's sub-selection. Example:
  // position 1 on a full menu with CAP_MONOCHROME gives {2, 1}.
  if (info.capFlags & CAP_MONOCHROME) colour.mode = kColourModeMonochrome;
  return colour;
}

BOOL BuildDefaultDevmode(DRVDEVMODE& record, const MODELVIEW& view, const DATAVERSION& stamps,
                         LPCWSTR printerName, LPCWSTR driverName) {
  if (!view.info) return FALSE;
  const MODELINFO& info = *view.info;
  // The model's default settings as the store answers them (FindModelDefaults).
  const UDSETTINGS& ud = view.defaults ? *view.defaults : info.ud;
  // Clearing first gives every Zero() field its 0 and leaves a name empty when its pointer is
  // null. It also gives the derived fields a known start.
  std::memset(&record, 0, sizeof record);
  FillFromTable(record, ud);
  CopyName(record.dm.dmDeviceName, printerName);
  CopyName(record.ModelName, driverName);
  record.DataVersion = stamps;

  // Order matters. SetLayout reads band values that FillFromTable wrote. SetQuality computes
  // memory from its own final step. SetFields reads InstalledOptions from SetOptions and APQuality
  // from the table.
  SetColour(record, info, ud);
  SetLayout(record, info, ud);
  SetOptions(record, info, ud);
  SetQuality(record, info, ud);
  SetPaper(record, view);
  SetSuperLong(record, view);
  // The checks run after all derived values are in place, using each field's build rule where it
  // has one. Example: a dmScale key of 0 becomes 100 here, where the general Clamp would give 1.
  ApplyFieldRules(record, info.capFlags, RulePass::Build);
  DeriveNupLayout(record);
  ApplyBlackFinishRule(record, &info);
  SetFields(record, ud);
  ApplyIcmRule(record, ud);
  return TRUE;
}
