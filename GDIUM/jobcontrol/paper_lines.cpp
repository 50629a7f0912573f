// The paper lines of the header: the size checks, special sizes in a cassette, the paper's
// dimensions, the image shift, the sizes of the trays and the media in them.
#include <algorithm>
#include <utility>

#include "core/pdev.h"
#include "core/sheets.h"
#include "jobcontrol/header_steps.h"
#include "jobcontrol/model_capabilities.h"
#include "jobcontrol/pjl_lines.h"

namespace {

// Envelopes whose size the printer measures itself on models with paper-size checks of
// the newer generation.
constexpr SHORT kUncheckedEnvelopes[] = {73, 74, 91, 271, 272, 273, 274};
// Envelopes those models feed turned: their dimensions go out exchanged.
constexpr SHORT kTurnedEnvelopes[] = {73, 74, 91, 259, 271, 274};
// Papers those models take in tray 1 as a custom size.
constexpr SHORT kTrayOneCustomPapers[] = {73, 74, 91, 259, 263, 271, 272, 273, 274};
constexpr SHORT kFirstUserTypeEnvelope = 272;
constexpr SHORT kLastUserTypeEnvelope = 274;
constexpr SHORT kNarrowCard = 258;
constexpr LONG kNarrowCardWidth = 770;  // 0.1 mm: the card is sent 77 mm wide
constexpr SHORT kShiftedEnvelope = 73;
constexpr SHORT kEnvelopeSource = 528;
constexpr DWORD kLongEdgeCustomFeed = 0x2;  // EnvelopeFlags bit 1

// Special sizes a cassette must be told it holds.
struct CASSETTESIZE {
  SHORT paperCode;
  LPCSTR variable;  // QOR<variable>INTRAY<n>=<value>
  LPCSTR value;
};
constexpr CASSETTESIZE kCassetteSizes[] = {
    {5, "LEGAL14", "LEGAL14"},      {11, "A5A6", "A5A6"},         {70, "A5A6", "A5A6"},
    {43, "A5A6", "POSTCARD"},       {82, "A5A6", "POSTCARD"},     {266, "A3NOBI", "A3NOBI"},
    {267, "A3NOBI", "A3WIDE"},      {268, "LEGAL14", "LEGAL135"}, {269, "A3NOBI", "TABLOIDEXTRA"},
};

// The trays whose size lines the model's tray-size mask selects.
struct TRAYSIZE {
  DWORD maskBit;
  SHORT source;  // the source that selects the tray when the mask asks for the tray in use
  int tray;
};
constexpr TRAYSIZE kTraySizes[] = {
    {0x1, 1, 2}, {0x2, 259, 3}, {0x4, 260, 5}, {0x8, 261, 6}, {0x10, 262, 7}, {0x20, kSourceMultiPurpose, 1},
};
constexpr DWORD kTrayInUseOnly = 0x8000;

template <size_t N>
bool OneOf(SHORT code, const SHORT (&codes)[N]) {
  return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// Whether the printer checks the paper's size: the multi-purpose tray has a setting of its
// own (-1: the default applies).
bool SizeCheckEnabled(const PDEV& pdev, SHORT source) {
  const SHORT check = pdev.devmode.sizechk_MPT;
  const bool byDefault = (pdev.devmode.SizeCheck & 0x1) != 0;
  const bool mpTray = IsMultiPurposeSource(source);
  return ((check == -1 || !mpTray) && byDefault) || (mpTray && check != -1 && check != 0);
}

BOOL WriteSizeCheckLines(PDEV& pdev, const JOBHEADERCONTEXT& context) {
  constexpr LPCSTR kCheck = "@PJL SET QORPAPERSIZECHECK=%s";
  if (HasCapability(pdev, CAP_ENVMODE)) {
    const bool enable = !OneOf(context.paperCode, kUncheckedEnvelopes) && SizeCheckEnabled(pdev, context.source);
    return WritePjl(pdev, kCheck, {enable ? "ENABLE" : "DISABLE"});
  }
  const bool enable = SizeCheckEnabled(pdev, context.source);
  if (!WritePjl(pdev, kCheck, {enable ? "ENABLE" : "DISABLE"})) return FALSE;
  if (HasCapability(pdev, CAP_SHORTMENU)) return TRUE;
  const bool customCheck = enable && !(IsMultiPurposeSource(context.source) && context.custom);
  return WritePjl(pdev, "@PJL SET QORCUPAPERSIZECHECK=%s", {customCheck ? "ENABLE" : "DISABLE"});
}

BOOL WriteCassetteSizeLine(PDEV& pdev, const JOBHEADERCONTEXT& context) {
  // Cassettes only: the multi-purpose tray (PJL tray 1) takes any of these sizes.
  const int tray = PjlTrayNumber(pdev.devmode.dm.dmDefaultSource);
  if (tray == 0 || tray == 1) return TRUE;
  for (const CASSETTESIZE& row : kCassetteSizes)
    if (row.paperCode == context.paperCode)
      return WritePjl(pdev, "@PJL SET QOR%sINTRAY%d=%s", {row.variable, tray, row.value});
  return TRUE;
}

// Tenths of an inch with one decimal: 85 is "8.5".
BOOL WriteInchDimension(PDEV& pdev, LPCSTR axis, LONG tenths) {
  return WritePjl(pdev, "@PJL SET QOR%sDIMENSIONINCH=%d.%d", {axis, tenths / 10, tenths % 10});
}

// 0.1 mm to tenths of an inch, rounded.
LONG TenthMmToTenthInch(LONG value) { return ((value * 1000 + 1270) / 2540 + 5) / 10; }

// The super-long sheet: one group of pages with the page-end margins between them.
BOOL WriteSuperLongDimensions(PDEV& pdev) {
  const DEVMODEW& dm = pdev.devmode.dm;
  const bool landscape = pdev.geometry.landscape != FALSE;
  const LONG across = landscape ? dm.dmPaperLength : dm.dmPaperWidth;
  const LONG feed = landscape ? dm.dmPaperWidth : dm.dmPaperLength;
  const LONG margin = pdev.devmode.EffSLP_Margin;  // 1/600 inch
  const LONG marginTenthMm = (margin * 127 + 150) / 300;
  const LONG group = static_cast<LONG>(SuperLongGroupSize(pdev));
  const LONG lengthMm = (group * feed + 9) / 10 + ((group - 1) * marginTenthMm + 9) / 10;
  BOOL ok = WritePjl(pdev, "@PJL SET QORUNITOFMEASURE=INCH");
  ok = WriteInchDimension(pdev, "X", (across * 100 + 1270) / 2540) && ok;
  ok = WriteInchDimension(pdev, "Y", (lengthMm * 1000 + 1270) / 2540) && ok;
  ok = WritePjl(pdev, "@PJL SET QORXDIMENSIONDPI=%d", {(across * 3000 + 1270) / 2540}) && ok;
  const LONG lengthDots = group * (feed * 300 / 254) + (group - 1) * (margin / 2);
  return WritePjl(pdev, "@PJL SET QORYDIMENSIONDPI=%d", {lengthDots}) && ok;
}

BOOL WriteDimensionLines(PDEV& pdev, const JOBHEADERCONTEXT& context) {
  if (context.superLong && !context.custom) return WriteSuperLongDimensions(pdev);
  const DEVMODEW& dm = pdev.devmode.dm;
  LONG x = dm.dmPaperWidth;
  LONG y = dm.dmPaperLength;
  if (pdev.geometry.landscape) std::swap(x, y);
  if (HasCapability(pdev, CAP_ENVMODE)) {
    const bool wider = dm.dmPaperWidth > dm.dmPaperLength;
    const bool longEdgeFeed = (pdev.devmode.EnvelopeFlags & kLongEdgeCustomFeed) != 0;
    if (context.custom ? wider != longEdgeFeed : OneOf(context.paperCode, kTurnedEnvelopes)) std::swap(x, y);
  }
  if (context.inches) {
    return WritePjl(pdev, "@PJL SET QORUNITOFMEASURE=INCH") && WriteInchDimension(pdev, "X", TenthMmToTenthInch(x)) &&
           WriteInchDimension(pdev, "Y", TenthMmToTenthInch(y));
  }
  if (context.custom && !WritePjl(pdev, "@PJL SET QORUNITOFMEASURE=MILLIMETER")) return FALSE;
  if (context.paperCode == kNarrowCard) x = kNarrowCardWidth;
  return WritePjl(pdev, "@PJL SET QORXDIMENSIONMILLIMETER=%d", {(x + 9) / 10}) &&
         WritePjl(pdev, "@PJL SET QORYDIMENSIONMILLIMETER=%d", {(y + 9) / 10});
}

BOOL WriteImageShiftLine(PDEV& pdev, const JOBHEADERCONTEXT& context) {
  if (context.paperCode == kShiftedEnvelope && HasCapability(pdev, CAP_A3PRINTER))
    return WritePjl(pdev, "@PJL SET QORXIMAGESHIFT=-13.00");
  if (context.paperCode == kNarrowCard) return WritePjl(pdev, "@PJL SET QORXIMAGESHIFT=6.50");
  return TRUE;
}

BOOL WriteTraySizeLines(PDEV& pdev, const JOBHEADERCONTEXT& context) {
  const DEVMODEW& dm = pdev.devmode.dm;
  BOOL ok = TRUE;
  if (HasCapability(pdev, CAP_ENVMODE) && OneOf(context.paperCode, kTrayOneCustomPapers))
    ok = WritePjl(pdev, "@PJL SET INTRAY1SIZE=CUSTOM") && ok;
  if (context.superLong && (dm.dmFields & DM_DEFAULTSOURCE) && IsMultiPurposeSource(dm.dmDefaultSource))
    ok = WritePjl(pdev, "@PJL SET INTRAY1SIZE=CONTINUOUSFORM") && ok;
  const DWORD mask = TraySizeMask(pdev.model);
  for (const TRAYSIZE& row : kTraySizes) {
    const bool inUse = row.source == kSourceMultiPurpose ? IsMultiPurposeSource(context.source)
                                                         : row.source == context.source;
    if ((mask & row.maskBit) || ((mask & kTrayInUseOnly) && inUse))
      ok = WritePjl(pdev, "@PJL SET INTRAY%dSIZE=%s", {row.tray, context.paper->pjlName}) && ok;
  }
  if (HasTray4SizeLine(pdev.model)) ok = WritePjl(pdev, "@PJL SET INTRAY4SIZE=%s", {context.paper->pjlName}) && ok;
  return ok;
}

// The media of one source: its weight and type in the tray's PJL names.
BOOL WriteTrayMediaLines(PDEV& pdev, const JOBHEADERCONTEXT& context, SOURCEMEDIA pair) {
  if (pair.source == kEnvelopeSource)
    return WritePjl(pdev, "@PJL SET QORMEDIATYPEINTRAY1=ENVELOPE") && WritePjl(pdev, "@PJL SET QORPAPERFEED=FRONTTRAY");
  const bool userTypeEnvelope = HasCapability(pdev, CAP_ENVMODE) && context.paperCode >= kFirstUserTypeEnvelope &&
                                context.paperCode <= kLastUserTypeEnvelope;
  if (userTypeEnvelope) return WritePjl(pdev, "@PJL SET QORMEDIATYPEINTRAY1=USERTYPE2");
  const int tray = PjlTrayNumber(pair.source);
  const JOBMEDIA media = FindJobMedia(pair.source, pair.media);
  if (tray == 0) return TRUE;
  // The table's type and weight texts end in their line feed.
  BOOL ok = media.pjlWeight == nullptr || WritePjlText(pdev, "@PJL SET QORMEDIAINTRAY%d=%s", {tray, media.pjlWeight});
  return (media.pjlType == nullptr || WritePjlText(pdev, "@PJL SET QORMEDIATYPEINTRAY%d=%s", {tray, media.pjlType})) &&
         ok;
}

}  // namespace

BOOL WritePaperLines(PDEV& pdev, const JOBHEADERCONTEXT& context) {
  BOOL ok = WriteSizeCheckLines(pdev, context);
  ok = WriteCassetteSizeLine(pdev, context) && ok;
  ok = WritePjl(pdev, "@PJL SET MANUALFEED=OFF") && ok;
  ok = WriteDimensionLines(pdev, context) && ok;
  ok = WriteImageShiftLine(pdev, context) && ok;
  ok = WriteTraySizeLines(pdev, context) && ok;
  if (context.coverInEffect) ok = WriteTrayMediaLines(pdev, context, context.cover) && ok;
  return WriteTrayMediaLines(pdev, context, context.main) && ok;
}
