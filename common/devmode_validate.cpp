// ValidateDevmode: the constraints between settings, in the order they build on each
// other (paper, then source, then media, then output and finishing).
#include "devmode_merge.h"

#include <algorithm>
#include <iterator>

#include "devmode_fields.h"
#include "source_lookup.h"
#include "super_long.h"
#include "user_papers.h"

namespace {

constexpr DWORD kJobTypeOptionHdd = 0x4;
constexpr DWORD kFitToSheet = 0x1;
constexpr SHORT kFirstUserCode = 356;
constexpr SHORT kFirstLongCode = 616;
constexpr SHORT kLastLongCode = 656;
constexpr SHORT kSourceAnyTray = 528;
constexpr SHORT kSourceManual = DMBIN_MANUAL;
constexpr SHORT kSourceMultipurpose = 257;
constexpr SHORT kScaleDefault = 100;

// Finishing: the punch selection is the high half's low bits of FinishFlags (the bytes
// at 1070); the request bits ask for and against the long-edge envelope feed.
constexpr DWORD kFinishPunchSelection = 0x70000;
constexpr DWORD kFinishRequestLongEdge = 0x200000;
constexpr DWORD kFinishRequestShortEdge = 0x100000;
constexpr OPTIONMASK kMaskFinishingOutput = 0x0F5F0000;  // the finisher's EJS bits
constexpr WORD kSizeCheckLongEdge = 0x2;
constexpr SHORT kEnvelopeLongEdge = 0x2;
constexpr LONG kEnvelopeMaxUserWidth = 3280;

// The bit a source needs in a paper's [PaperSourceType] mask.
struct SOURCEBIT {
  SHORT source;
  OPTIONMASK bit;
};
// Sources not listed need bit 0x80; 4 and 257 share a bit.
constexpr SOURCEBIT kSourceBits[] = {{1, 0x1}, {4, 0x4}, {257, 0x4}, {259, 0x2}, {260, 0x10}, {261, 0x20}, {262, 0x40}};
constexpr OPTIONMASK kOtherSourceBit = 0x80;

// The bit an output bin needs in the paper's and the media's masks.
struct OUTPUTBIT {
  SHORT bin;
  OPTIONMASK bit;
};
// A bin not listed maps to 0, which no mask can match, so CheckOutputAndFinishing always moves it
// to another bin.
constexpr OUTPUTBIT kOutputBits[] = {{0, 0x2000}, {1, 0x1000}, {17, 0x4000}, {18, 0x8000}};
constexpr SHORT kOutputFaceUp = 1;
constexpr SHORT kOutputFinisher = 17;
constexpr SHORT kOutputFinisherSecond = 18;

constexpr SHORT kEnvelopePapers[] = {1, 9, 13, 256};
constexpr SHORT kLastEnvelopeUserCode = 533;

OPTIONMASK SourceBit(SHORT source) {
  for (const SOURCEBIT& row : kSourceBits)
    if (row.source == source) return row.bit;
  return kOtherSourceBit;
}

OPTIONMASK OutputBit(SHORT bin) {
  for (const OUTPUTBIT& row : kOutputBits)
    if (row.bin == bin) return row.bit;
  return 0;
}

bool IsLongCode(SHORT code) { return code >= kFirstLongCode && code <= kLastLongCode; }

// The paper whose mask rules the sheet: long user papers as 278, other user papers as 256.
SHORT RulingPaper(SHORT code) {
  // Example: 620 rules as 278, 400 as 256, 9 as itself.
  if (IsLongCode(code)) return kPaperSuperLong;
  return code >= kFirstUserCode ? kPaperCustom : code;
}

OPTIONMASK PaperMask(const MODELVIEW& view, SHORT code) {
  // Paper rows are searched without user lists, so all user papers share the mask of 256 or 278.
  return PaperMaskAt(view, FindPaperRow(view, RulingPaper(code), nullptr));
}

SHORT SheetPaper(const DRVDEVMODE& record) {
  return (record.FitFlags & kFitToSheet) ? static_cast<SHORT>(record.SheetPaperSize) : record.dm.dmPaperSize;
}

bool IsCollated(const DRVDEVMODE& record) {
  return (record.DetailFlags & kDetailAppCollate) ? record.dm.dmCollate != 0 : record.fCollate != 0;
}

void CheckSuperLong(DRVDEVMODE& record, const UDSETTINGS& defaults, const USERLISTS* lists) {
  // Paper 278 is recomputed without a list entry; a long user code only when the long-paper list
  // holds its entry, otherwise it keeps its stored values. The range check runs for every paper.
  const SHORT paper = record.dm.dmPaperSize;
  if (paper == kPaperSuperLong) {
    RecomputeEffectiveSuperLong(record, nullptr, defaults, IsCollated(record));
  } else if (IsLongCode(paper) && lists && lists->longPapers) {
    if (const LONGPAPER* entry = FindLongPaper(*lists->longPapers, static_cast<WORD>(paper)))
      RecomputeEffectiveSuperLong(record, entry, defaults, IsCollated(record));
  }
  CheckSuperLongRanges(record);
}

void CheckJobOptions(DRVDEVMODE& record, const UDSETTINGS& defaults) {
  // The secure-only option is always cleared; a non-zero reserved2490 also resets the job type and
  // its hard-disk bit. Font alias and pattern size always follow the defaults.
  record.InstalledOptions &= ~kOptionSecureOnly;
  if (record.reserved2490 != 0) {
    record.reserved2490 = 0;
    record.JobTypeOptions &= ~kJobTypeOptionHdd;
    record.wJobType = 0;
  }
  record.bDisableFontAlias = defaults.bDisableFontAlias;
  record.PatternSize = defaults.PatternSize;
}

// A user-defined size prints one page per sheet at its own size.
void ResetLayoutForUserSize(DRVDEVMODE& record, const MODELVIEW& view, const USERLISTS* lists) {
  const USERLISTS none{};
  // With no lists, the user-size test gets an empty USERLISTS, so only the view can mark the paper
  // as user-defined.
  if (!IsUserSizePaper(view, record.dm.dmPaperSize, lists ? *lists : none)) return;
  // Booklet, fit-to-sheet and N-up are reset so no earlier layout choice applies to the user size;
  // clearing FitFlags also makes the later checks read the page paper as the sheet.
  record.dwFinishingMode = 0;
  record.FitFlags = 0;
  record.multipage = 0;
  record.NupPages = record.NupShort = record.NupLong = 1;
  record.dwPageBorder = 1;
  record.dm.dmFields &= ~DM_SCALE;
  record.BandArea = 0;
  record.BandArea_Nup = 1;
  record.dm.dmScale = kScaleDefault;
}

void CheckSourceAndMedia(DRVDEVMODE& record, const MODELVIEW& view) {
  // The source must have its bit in the sheet paper's mask, else it becomes 257. Unless it is 528,
  // the media type must also allow that source, else the media falls back to 0.
  if (!(PaperMask(view, SheetPaper(record)) & SourceBit(record.dm.dmDefaultSource)))
    record.dm.dmDefaultSource = kSourceMultipurpose;
  if (record.dm.dmDefaultSource == kSourceAnyTray) return;
  const OPTIONMASK media = MediaMaskAt(*view.info, FindMediaRow(*view.info, static_cast<WORD>(record.MediaType)));
  if (!(media & SourceBit(record.dm.dmDefaultSource))) record.MediaType = 0;
}

void CheckOutputAndFinishing(DRVDEVMODE& record, const MODELVIEW& view) {
  const OPTIONMASK paper = PaperMask(view, SheetPaper(record));
  const OPTIONMASK media = MediaMaskAt(*view.info, FindMediaRow(*view.info, static_cast<WORD>(record.MediaType)));
  const OPTIONMASK bit = OutputBit(record.OutputBin);
  const bool finisher = (record.InstalledOptions & kOptionFinisher) != 0;
  // When paper or media lacks the bin's bit: without a finisher, face-up; with one, bin 17, or 0
  // if 17 itself failed. The replacement bin is not tested again.
  if (!(paper & bit) || !(media & bit))
    record.OutputBin = !finisher ? kOutputFaceUp : record.OutputBin == kOutputFinisher ? 0 : kOutputFinisher;

  // Without a finisher all finishing is cleared; without a punch unit only the punch selection and
  // hole.
  if (!finisher) {
    record.FinishFlags = 0;
    record.fPosition = record.fStaplePos = record.fPunchHole = 0;
  }
  if (record.fPunchUnit == 0) {
    record.FinishFlags &= ~kFinishPunchSelection;
    record.fPunchHole = 0;
  }
  // Finishing into bin 18 needs the finishing bits in both masks; otherwise every FinishFlags bit
  // goes, which also keeps the envelope rule from forcing long-edge feed.
  if (record.FinishFlags != 0 && record.OutputBin == kOutputFinisherSecond &&
      (!(paper & kMaskFinishingOutput) || !(media & kMaskFinishingOutput)))
    record.FinishFlags = 0;
}

bool IsManualFeed(SHORT source) { return source == kSourceManual || source == kSourceMultipurpose; }

bool IsEnvelopeSize(SHORT paper) {
  return std::find(std::begin(kEnvelopePapers), std::end(kEnvelopePapers), paper) != std::end(kEnvelopePapers) ||
         (paper >= kFirstUserCode && paper <= kLastEnvelopeUserCode);
}

void ApplyEnvelopeRule(DRVDEVMODE& record, const MODELINFO& info) {
  const bool envMode = (info.capFlags & CAP_ENVMODE) != 0;
  // With envelope mode, EnvelopeFlags is rebuilt: long-edge needs SizeCheck asking for it, manual
  // feed by the source or the cover's source, and an envelope size, then only on an A3 model and
  // not for a 256 size wider than 3280. Example: A3 model, manual source, paper 9 gives 2; paper
  // 256 at width 3300 gives 0.
  if (envMode) {
    record.EnvelopeFlags = 0;
    const SHORT cover = record.CoverPrint ? static_cast<SHORT>(SourceCodeAt(info, record.Source_Cover)) : 0;
    const bool manual = IsManualFeed(record.dm.dmDefaultSource) || IsManualFeed(cover);
    if ((record.SizeCheck & kSizeCheckLongEdge) && manual && IsEnvelopeSize(record.dm.dmPaperSize)) {
      const bool wideUserSize = record.dm.dmPaperSize == kPaperCustom && record.dm.dmPaperWidth > kEnvelopeMaxUserWidth;
      record.EnvelopeFlags = (info.capFlags & CAP_A3PRINTER) && !wideUserSize ? kEnvelopeLongEdge : 0;
    }
  }
  const bool finishing = record.OutputBin == kOutputFinisherSecond && record.FinishFlags != 0;
  // Finishing into bin 18 or the long-edge request sets long-edge in SizeCheck on every model; the
  // short-edge request runs after and wins when both are set.
  if (finishing || (record.FinishFlags & kFinishRequestLongEdge)) {
    record.SizeCheck |= kSizeCheckLongEdge;
    if (envMode) record.EnvelopeFlags |= kEnvelopeLongEdge;
  }
  if (record.FinishFlags & kFinishRequestShortEdge) {
    record.SizeCheck &= ~kSizeCheckLongEdge;
    if (envMode) record.EnvelopeFlags &= ~kEnvelopeLongEdge;
  }
}

}  // namespace

void ValidateDevmode(DRVDEVMODE& record, const MODELVIEW& view, const USERLISTS* lists) {
  if (!view.info) return;
  const MODELINFO& info = *view.info;
  const UDSETTINGS& defaults = view.defaults ? *view.defaults : info.ud;
  // A scale of 0 would divide by zero wherever the page is scaled.
  if (record.dm.dmScale == 0) record.dm.dmScale = kScaleDefault;
  ApplyFieldRules(record, info.capFlags, RulePass::Merge);
  CheckSuperLong(record, defaults, lists);
  CheckJobOptions(record, defaults);
  ResetLayoutForUserSize(record, view, lists);
  CheckSourceAndMedia(record, view);
  CheckOutputAndFinishing(record, view);
  ApplyEnvelopeRule(record, info);
}
