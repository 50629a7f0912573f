// MergeDevmode: the merge steps in their order, each in a function named for what it
// settles.
#include "devmode_merge.h"

#include <algorithm>
#include <iterator>

#include "colour_matching.h"
#include "devmode_fields.h"
#include "devmode_input.h"
#include "devmode_quality.h"
#include "devmode_resolution.h"
#include "devmode_rules.h"
#include "source_lookup.h"
#include "user_papers.h"

namespace {

constexpr DWORD kJobTypeOptionHdd = 0x4;
constexpr SHORT kJobTypeNeedsHdd = 2;
constexpr DWORD kLayoutBooklet = 1;
constexpr DWORD kFitToSheet = 0x1;
constexpr DWORD kFitCustomKind1 = 0x10;
constexpr SHORT kSourceManual = DMBIN_MANUAL;
constexpr SHORT kSourceMultipurpose = 257;
constexpr SHORT kFirstUserCode = 356;
constexpr LONG kLongPaperMinLength = 127;  // a long entry is longer than 126
constexpr DWORD kPaperSizeBits = DM_PAPERWIDTH | DM_PAPERLENGTH;
// A scale equal to one of these sets ZoomPreset to its index, 0 to 5; any other scale sets
// kZoomCustom. Example: 115 sits at index 2, so ZoomPreset becomes 2, while 120 gives 6.
constexpr SHORT kZoomPresets[] = {100, 141, 115, 86, 81, 70};
constexpr SHORT kZoomCustom = 6;
constexpr SHORT kColourModeMonochrome = 1;

// The view's own defaults when it has any, otherwise the model's built-in ud block; every step
// here that needs defaults reads them through this choice.
const UDSETTINGS& DefaultsOf(const MODELVIEW& view) { return view.defaults ? *view.defaults : view.info->ud; }

// Step 2: what every merge takes from the input. The record stays the working record's:
// its model name as loaded and the stamps of the model data it is made with now.
void TakeInput(DRVDEVMODE& working, const DEVMODEINPUT& input) {
  // TakeInputParts may copy the input's name and stamps with the rest; saving both first and
  // writing them back after keeps the record tied to the loaded model and its data, whatever the
  // input named.
  WCHAR modelName[kDevmodeNameChars];
  std::copy(std::begin(working.ModelName), std::end(working.ModelName), modelName);
  const DATAVERSION stamps = working.DataVersion;
  TakeInputParts(working, input);
  std::copy(std::begin(modelName), std::end(modelName), working.ModelName);
  working.DataVersion = stamps;
}

// Step 3: the options decide what the later steps allow.
void ApplyOptions(DRVDEVMODE& record, MODELVIEW& view) {
  // The finisher bit follows the merged options, not the model: it is stripped from the model's
  // type and set again only when InstalledOptions has the finisher. UserSizeRange reads
  // view.finisherType in MergePaper and MergeUserSize, so this must run before them.
  view.finisherType = static_cast<FINISHERTYPE>(view.info->finisherType & ~kFinisherInstalled);
  if (record.InstalledOptions & kOptionFinisher) view.finisherType |= kFinisherInstalled;
  // Job type 2 needs the hard-disk option; without it the job type returns to 0 and its option bit
  // goes too.
  if (!(record.InstalledOptions & kOptionHdd) && record.wJobType == kJobTypeNeedsHdd) {
    record.wJobType = 0;
    record.JobTypeOptions &= ~kJobTypeOptionHdd;
  }
}

// Step 4.
void MergeDuplex(DRVDEVMODE& record, const DEVMODEINPUT& input) {
  const SHORT asked = input.record.dm.dmDuplex;
  const auto valid = [](SHORT value) { return value >= DMDUP_SIMPLEX && value <= DMDUP_HORIZONTAL; };
  // With duplex installed, the input's value wins only when it sets DM_DUPLEX, and anything
  // outside simplex..horizontal becomes simplex. Without it the field is withdrawn, yet a valid
  // asked value such as DMDUP_VERTICAL still stays when DuplexFromApp is set. MergePaper may force
  // simplex later.
  if (record.InstalledOptions & kOptionDuplex) {
    record.dm.dmFields |= DM_DUPLEX;
    const SHORT value = (input.fields & DM_DUPLEX) ? asked : record.dm.dmDuplex;
    record.dm.dmDuplex = valid(value) ? value : DMDUP_SIMPLEX;
  } else {
    record.dm.dmFields &= ~DM_DUPLEX;
    record.dm.dmDuplex = record.DuplexFromApp && valid(asked) ? asked : DMDUP_SIMPLEX;
  }
}

// Step 5.
void MergeOrientationAndCopies(DRVDEVMODE& record, const DEVMODEINPUT& input) {
  const DEVMODEW& asked = input.record.dm;
  // Any orientation other than landscape, 0 included, becomes portrait; copies are held to 1..999,
  // so 0 becomes 1 and 1500 becomes 999.
  if (input.fields & DM_ORIENTATION)
    record.dm.dmOrientation = asked.dmOrientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  if (input.fields & DM_COPIES) record.dm.dmCopies = std::clamp<SHORT>(asked.dmCopies, 1, 999);
  // Only the published bit depends on APQuality; dmPrintQuality itself is written by the
  // resolution step either way.
  if (record.APQuality == 0) record.dm.dmFields |= DM_PRINTQUALITY;
  else record.dm.dmFields &= ~DM_PRINTQUALITY;
}

// Step 6, the bits per pixel that go with the resolution.
void MergeDepth(DRVDEVMODE& record, const DEVMODEINPUT& input, CAPFLAGS caps) {
  // Depth reads the step MergeResolution just left in UiQuality, so it must follow it: 1 by
  // default; at the high step 4 for a model with both the short menu and true-1200, else 5.
  if (!(input.fields & DM_BITSPERPEL)) return;
  DWORD depth = 1;
  if (record.UiQuality == kQualityHigh) depth = (caps & CAP_SHORTMENU) && (caps & CAP_TRUE1200) ? 4 : 5;
  record.dm.dmBitsPerPel = depth;
}

// A long paper's length: longer than 126 and at most the longest user size.
LONG LongPaperLength(const MODELVIEW& view, LONG length) {
  // The lower bound wins: with a longest of 1200, 100 becomes 127, 500 stays and 1500 becomes
  // 1200; a longest below 127 still gives 127.
  const LONG longest = UserSizeRange(*view.info, view.finisherType).maxLengthMm;
  return std::max(kLongPaperMinLength, std::min(length, longest));
}

bool IsCustomSlot(SHORT code) { return code == kPaperCustomSlot || code == kPaperCustomSlotKind1; }

struct PAPERCHOICE {
  SHORT code;
  SIZE size;
};

PAPERCHOICE DefaultPaper(const MODELVIEW& view) {
  const int position = PaperPositionOrDefault(view, -1);
  return {PaperCodeAt(view, position), PaperMetricSize(view, position)};
}

// The paper the input asks for with its size; the default paper for what the model
// cannot print. Paper 256 keeps the size it has: step 8 settles it.
PAPERCHOICE ChoosePaper(const DRVDEVMODE& record, const DEVMODEW& asked, const MODELVIEW& view,
                        const USERLISTS* lists) {
  const SHORT code = asked.dmPaperSize;
  const SIZE askedSize{asked.dmPaperWidth, asked.dmPaperLength};
  // A custom slot takes the input's size unchanged, the super-long paper the input width with its
  // length held by LongPaperLength, any other paper the table's metric size whatever the input
  // said.
  const int position = FindPaperRow(view, code, lists);
  if (position >= 0) {
    if (code == kPaperCustom) return {code, {record.dm.dmPaperWidth, record.dm.dmPaperLength}};
    if (IsCustomSlot(code)) return {code, askedSize};
    if (code == kPaperSuperLong) return {code, {askedSize.cx, LongPaperLength(view, askedSize.cy)}};
    return {code, PaperMetricSize(view, position)};
  }
  // Absent from the table and either kPaperNotFound or below 356: an unknown standard code, so the
  // default paper. Codes from 356 up are looked for as user papers.
  if (position == kPaperNotFound || code < kFirstUserCode) return DefaultPaper(view);
  // Example: code 400 asked at 210 by 0 falls back to the default; at 210 by 297 it is kept as
  // asked.
  if (!lists) {
    // The rendering library knows a user paper only by the size the record carries.
    if (askedSize.cx > 0 && askedSize.cy > 0) return {code, askedSize};
    return DefaultPaper(view);
  }
  // Ordinary user papers are searched before long ones; a list the context lacks is skipped.
  if (const USERPAPER* entry = lists->normal ? FindUserPaper(*lists->normal, code) : nullptr)
    return {code, {entry->width, entry->length}};
  if (const LONGPAPER* entry = lists->longPapers ? FindLongPaper(*lists->longPapers, code) : nullptr)
    return {code, {entry->width, LongPaperLength(view, entry->length)}};
  return DefaultPaper(view);
}

// Two-sided printing accepts the paper itself, or 256 for a user paper.
bool AllowsTwoSided(const MODELVIEW& view, SHORT code) {
  // Example: DuplexPaper returning 256 for code 400 passes, as 400 is above 256; returning 9 for
  // code 8 fails.
  const SHORT allowed = DuplexPaper(view, code);
  return allowed == code || (allowed == kPaperCustom && code > kPaperCustom);
}

// Step 7.
void MergePaper(DRVDEVMODE& record, const DEVMODEINPUT& input, const MODELVIEW& view, const USERLISTS* lists) {
  const DEVMODEW& asked = input.record.dm;
  // Sizes are narrowed to SHORT for the public fields; a custom slot's size is also kept as
  // UserWidth and UserLength.
  if (input.fields & DM_PAPERSIZE) {
    const PAPERCHOICE paper = ChoosePaper(record, asked, view, lists);
    record.dm.dmPaperSize = paper.code;
    record.dm.dmPaperWidth = static_cast<SHORT>(paper.size.cx);
    record.dm.dmPaperLength = static_cast<SHORT>(paper.size.cy);
    if (IsCustomSlot(paper.code)) {
      record.UserWidth = record.dm.dmPaperWidth;
      record.UserLength = record.dm.dmPaperLength;
    }
  }
  // In booklet layout the sheet printed is SheetPaperSize under fit-to-sheet. A sheet unfit for
  // two sides is replaced by what DuplexPaper maps it to, stored back and stripped of the kind-1
  // fit flag; a page paper unfit for two sides turns fit-to-sheet on.
  const bool booklet = record.dwFinishingMode == kLayoutBooklet;
  SHORT sheet = record.dm.dmPaperSize;
  if (booklet) {
    if (record.FitFlags & kFitToSheet) sheet = static_cast<SHORT>(record.SheetPaperSize);
    if (!AllowsTwoSided(view, sheet)) {
      sheet = DuplexPaper(view, sheet);
      record.SheetPaperSize = static_cast<DWORD>(sheet);
      record.FitFlags &= ~kFitCustomKind1;
    }
    if (!AllowsTwoSided(view, record.dm.dmPaperSize)) record.FitFlags |= kFitToSheet;
  }
  // Under any layout, two-sided printing falls back to simplex when the sheet (the page paper
  // outside booklet) cannot take it, possibly undoing MergeDuplex.
  if (record.dm.dmDuplex != DMDUP_SIMPLEX && !AllowsTwoSided(view, sheet)) record.dm.dmDuplex = DMDUP_SIMPLEX;
}

// Step 8: the user size, inside the range in force.
void MergeUserSize(DRVDEVMODE& record, const DEVMODEINPUT& input, const MODELVIEW& view) {
  // For any paper but 256 both size bits are withdrawn and the sizes MergePaper wrote stay.
  if (record.dm.dmPaperSize != kPaperCustom) {
    record.dm.dmFields &= ~kPaperSizeBits;
    return;
  }
  record.dm.dmFields |= kPaperSizeBits;
  const USERSIZERANGE& range = UserSizeRange(*view.info, view.finisherType);
  LONG width = record.UserWidth;
  LONG length = record.UserLength;
  const DEVMODEW& asked = input.record.dm;
  // The input's size counts only with both sides given and the pair inside the range; a partial or
  // outside pair is ignored, not clamped, and the stored user size is used.
  if ((input.fields & kPaperSizeBits) == kPaperSizeBits && IsInsideRange(range, asked.dmPaperWidth, asked.dmPaperLength)) {
    width = asked.dmPaperWidth;
    length = asked.dmPaperLength;
  }
  // The max keeps std::clamp valid when the maximum is below the minimum; the minimum then wins.
  // Example: widths 100..300 turn 50 into 100 and 400 into 300.
  width = std::clamp<LONG>(width, range.minWidthMm, std::max(range.minWidthMm, range.maxWidthMm));
  length = std::clamp<LONG>(length, range.minLengthMm, std::max(range.minLengthMm, range.maxLengthMm));
  record.dm.dmPaperWidth = record.UserWidth = static_cast<SHORT>(width);
  record.dm.dmPaperLength = record.UserLength = static_cast<SHORT>(length);
}

// Step 9.
void MergeSource(DRVDEVMODE& record, const DEVMODEINPUT& input, const MODELINFO& info) {
  // A source the model has is taken; manual feed becomes 257 when the model has that source; any
  // other becomes the code SourceCodeAt gives for -1.
  if (!(input.fields & DM_DEFAULTSOURCE)) return;
  const SHORT asked = input.record.dm.dmDefaultSource;
  if (IsModelSource(info, asked)) record.dm.dmDefaultSource = asked;
  else if (asked == kSourceManual && FindSourceRow(info, kSourceMultipurpose) >= 0)
    record.dm.dmDefaultSource = kSourceMultipurpose;
  else record.dm.dmDefaultSource = static_cast<SHORT>(SourceCodeAt(info, -1));
}

// Step 10. A scale of 0 is no scale: the record keeps its own.
void MergeScale(DRVDEVMODE& record, const DEVMODEINPUT& input) {
  if (!(input.fields & DM_SCALE)) {
    record.dm.dmFields &= ~DM_SCALE;
    return;
  }
  record.dm.dmFields |= DM_SCALE;
  // A non-zero scale is held to 1..400, so 500 becomes 400. ZoomPreset follows whatever dmScale
  // then holds, so a scale of 0 re-derives it from the record's own value.
  if (input.record.dm.dmScale != 0) record.dm.dmScale = std::clamp<SHORT>(input.record.dm.dmScale, 1, 400);
  const SHORT* preset = std::find(std::begin(kZoomPresets), std::end(kZoomPresets), record.dm.dmScale);
  record.ZoomPreset = preset != std::end(kZoomPresets) ? static_cast<SHORT>(preset - kZoomPresets) : kZoomCustom;
}

// Step 11: colour asked by the application switches the colour settings, as far as the
// model prints in both.
void MergeColour(DRVDEVMODE& record, SHORT asked, CAPFLAGS caps) {
  if (asked != DMCOLOR_MONOCHROME && asked != DMCOLOR_COLOR) return;
  // A switch to colour is refused with CAP_MONOCHROME, one to monochrome with CAP_COLORONLY, and a
  // refusal leaves dmColor too. A switch resets ColorMode to 0 or 1; with no switch needed only
  // dmColor is written.
  if (asked == DMCOLOR_COLOR && record.ColorPrint == 0) {
    if (caps & CAP_MONOCHROME) return;
    record.ColorPrint = 1;
    record.ColorMode = 0;
  } else if (asked == DMCOLOR_MONOCHROME && record.ColorPrint == 1) {
    if (caps & CAP_COLORONLY) return;
    record.ColorPrint = 0;
    record.ColorMode = kColourModeMonochrome;
  }
  record.dm.dmColor = asked;
}

void MergeOtherPublic(DRVDEVMODE& record, const DEVMODEINPUT& input, CAPFLAGS caps) {
  const DEVMODEW& asked = input.record.dm;
  // TrueType option and Y resolution are copied as given; any collate value but DMCOLLATE_TRUE
  // counts as false.
  if (input.fields & DM_TTOPTION) record.dm.dmTTOption = asked.dmTTOption;
  if (input.fields & DM_COLOR) MergeColour(record, asked.dmColor, caps);
  if (input.fields & DM_COLLATE) record.dm.dmCollate = asked.dmCollate == DMCOLLATE_TRUE ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  if (input.fields & DM_YRESOLUTION) record.dm.dmYResolution = asked.dmYResolution;
}

// A watermark key goes with valid watermark flags only.
void CheckWatermark(DRVDEVMODE& record, CAPFLAGS caps) {
  // The field is looked up once and kept. If the merge rule would change the stored WatermarkFlags
  // value, the flags do not suit this model and the key is zeroed, so no watermark stays named.
  static const DEVMODEFIELD* const flags = FindDevmodeField(TEXT("WatermarkFlags"));
  const LONG value = ReadDevmodeField(record, *flags);
  if (ApplyFieldRule(*flags, flags->rule, value, caps) != value)
    std::fill(std::begin(record.WatermarkKey), std::end(record.WatermarkKey), WCHAR{0});
}

// Enlarge 0 to 3 gives 2, 4, 9 or -1 tiles, -1 being the custom grid PosterGrid reads from CstmX
// and CstmY; any other index gives 2.
LONG EnlargeTilesOf(LONG enlarge) {
  constexpr LONG kTiles[] = {2, 4, 9, -1};
  return enlarge >= 0 && enlarge < LONG(std::size(kTiles)) ? kTiles[enlarge] : 2;
}

bool IsLongPaperCode(SHORT code) { return code == kPaperSuperLong || (code >= 616 && code <= 656); }

// Step 12: the fields the record derives from others.
void DeriveFields(DRVDEVMODE& record, const MODELVIEW& view) {
  const MODELINFO& info = *view.info;
  // Nup counts and raster output are overwritten from multipage and the model, so what the input
  // carried for them does not stay.
  DeriveNupLayout(record);
  DeriveRasterOutput(record, info);
  record.EnlargeTiles = EnlargeTilesOf(record.Enlarge);
  record.LongPaperFlags = IsLongPaperCode(record.dm.dmPaperSize) ? 0x1 : 0;
  const bool booklet = record.dwFinishingMode == kLayoutBooklet;
  record.BandArea = booklet ? record.BandArea_BookLet : record.BandArea_Nup;
  record.BandWidth = booklet ? record.BandWidth_BookLet : record.BandWidth_Nup;
  // In colour the current mode and tab are saved; in monochrome the saved copies are only held to
  // 0..4 and 0..2, any value outside going to 0.
  if (record.ColorPrint == 1) {
    record.ColorModeSaved = record.ColorMode;
    record.ColorTabSaved = record.ColorTab;
  } else {
    if (record.ColorModeSaved < 0 || record.ColorModeSaved > 4) record.ColorModeSaved = 0;
    if (record.ColorTabSaved < 0 || record.ColorTabSaved > 2) record.ColorTabSaved = 0;
  }
  if (FindPaperRow(view, kPaperCustomSlotKind1, nullptr) < 0) record.UserPaperKind = 0;
  // A negative UiQuality is a step and is turned into its dots per inch; a step whose row gives
  // 600, or 1200 itself, clears reserved452.
  const LONG dpi = record.UiQuality < 0 ? DpiOfStep(info, record.UiQuality) : record.UiQuality;
  if (dpi >= 600) record.reserved452 = 0;
  // Compression always comes from the defaults, whatever the input held.
  record.Compression = static_cast<SHORT>(DefaultsOf(view).Compression);
}

void RebuildColourBlocks(DRVDEVMODE& record) {
  const COLORBLOCKCHOICE choice{record.ColorPrint, record.ColorMode,   record.coloradjust,
                                record.coloradjustOpt, record.CcmSection, record.CcmSettingId};
  const COLORBLOCKLENGTHS lengths =
      RebuildColorBlocks(record.ModelName, choice, ColorBlockArea(record.ColorBlock1), ColorBlockArea(record.ColorBlock2));
  // The lengths returned for the two areas are stored so they match the blocks rebuilt from the
  // merged colour fields.
  record.ColorBlock1Length = lengths.first;
  record.ColorBlock2Length = lengths.second;
}

}  // namespace

void MergeDevmodeInView(DRVDEVMODE& working, const void* input, size_t inputBytes, const MERGECONTEXT& context,
                        MODELVIEW& view) {
  const MODELINFO& info = *view.info;
  const CAPFLAGS caps = info.capFlags;
  const UDSETTINGS& defaults = DefaultsOf(view);
  // Terminated before ReadDevmodeInput reads the name, so it is bounded even if the record arrived
  // without a terminator.
  working.ModelName[kDevmodeNameChars - 1] = 0;

  DEVMODEINPUT in;
  ReadDevmodeInput(static_cast<const BYTE*>(input), inputBytes, working.ModelName, in);
  TakeInput(working, in);
  // Field rules run once so every step starts from valid driver fields, and again after the public
  // fields, which those steps change.
  ApplyFieldRules(working, caps, RulePass::Merge);
  ApplyOptions(working, view);
  MergeDuplex(working, in);
  MergeOrientationAndCopies(working, in);
  // The input's UiQuality is passed only for this driver's record, else 0; MergeDepth must follow,
  // as it reads the step set here.
  MergeResolution(working, info, defaults, in.record.dm.dmPrintQuality, in.ours ? in.record.UiQuality : 0);
  MergeDepth(working, in, caps);
  // Paper follows duplex because its booklet and two-sided checks can force simplex; user size
  // follows paper because it acts only on the code just chosen.
  MergePaper(working, in, view, context.lists);
  MergeUserSize(working, in, view);
  MergeSource(working, in, info);
  MergeScale(working, in);
  MergeOtherPublic(working, in, caps);

  // Derived fields come before the layout rules: the poster rule reads the EnlargeTiles
  // DeriveFields sets.
  CheckWatermark(working, caps);
  ApplyFieldRules(working, caps, RulePass::Merge);
  DeriveFields(working, view);
  ApplyPosterOrientationRule(working);
  ApplyBlackFinishRule(working, &info);
  ApplyCollateRule(working, defaults);
  if (context.rebuildColourBlocks) RebuildColourBlocks(working);

  ValidateDevmode(working, view, context.lists);
  // The ICM rule runs last, on the colour fields as validation leaves them.
  ApplyIcmRule(working, defaults);
}

BOOL MergeDevmode(DRVDEVMODE& working, const void* input, size_t inputBytes, const MERGECONTEXT& context,
                  MODELVIEW* viewOut) {
  working.ModelName[kDevmodeNameChars - 1] = 0;
  MODELVIEW view{};
  if (!GetModelView(working.ModelName, &view) || !view.info) return FALSE;
  MergeDevmodeInView(working, input, inputBytes, context, view);
  // Copied out after the merge so the caller's view carries the finisher bit ApplyOptions set.
  if (viewOut) *viewOut = view;
  return TRUE;
}
