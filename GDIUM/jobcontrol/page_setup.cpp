#include "jobcontrol/page_setup.h"

#include <algorithm>
#include <string_view>

#include "core/format_command.h"
#include "core/graphics_state.h"
#include "core/pdev.h"
#include "core/sheets.h"
#include "jobcontrol/job_header.h"
#include "jobcontrol/job_settings.h"
#include "jobcontrol/job_tables.h"
#include "jobcontrol/manual_duplex.h"
#include "jobcontrol/model_capabilities.h"
#include "jobcontrol/page_orientation.h"
#include "jobcontrol/paper_groups.h"
#include "jobcontrol/sheet_origin.h"
#include "raster/palettes.h"
#include "vector/cell_placement.h"
#include "vector/hpgl_output.h"
#include "vector/plot_coordinates.h"

namespace {

constexpr DWORD kBookletLayout = 1;
constexpr DWORD kPosterLayout = 2;
constexpr DWORD kFitToSheet = 0x1;
constexpr SHORT kOutputBinFinisher = 18;
constexpr DWORD kFinishingThatTurnsFeed = 0x7717F1;
constexpr WORD kLongEdgeSizeCheck = 0x2;  // SizeCheck bit 1
constexpr SHORT kLongEdgeEnvelope = 0x2;  // EnvelopeFlags bit 1
constexpr DWORD kDuplexBackFirst = 0x1;   // the private word at 884
// The finishing edge code of the job header: bit 0 turns the page, bit 1 feeds it long edge.
constexpr DWORD kEdgeTurnsPage = 0x1;
constexpr DWORD kEdgeFeedsLongEdge = 0x2;
constexpr WORD kControllerMachine = 1;
constexpr WORD kFeedDirectionMachines[] = {1, 3, 4, 5, 8};
constexpr LONG kPclManualFeed = 2;
constexpr LONG kPclMultiPurposeTray = 4;
constexpr LONG kCustomPageSize = 101;
constexpr SHORT kCustomPaper = 263;
constexpr SHORT kEnvelopeSeven = 274;
constexpr LONG kEnvelopeSevenShift = 226;   // decipoints
constexpr LONG kSmallEnvelopeWidth = 1500;  // 1/300 inch: five inches
constexpr LONG kDecipointsPerInch = 720;
constexpr LONG kMarginUnitsPerInch = 300;
constexpr LONG kTenthsOfDecipointPerInch = 7200;
constexpr LONG kPlotterUnits = 1016;  // IP0,0,1016,1016
constexpr LONG kSuperLongLandscapeRotation = 270;
constexpr char kUel[] = "\x1B%-12345X";
// What a new page's drawing cannot rely on: the HP-GL/2 fills, patterns and line kinds.
constexpr DWORD kPageHpglCaches =
    kCacheFillType | kCacheScreenedVectors | kCacheLineType | kCacheLineAttributes | kCacheStyle;

// Orientation codes 0 to 3 as the special papers of models with capability bit 25 turn them.
constexpr BYTE kEnvelopeTurn[4] = {3, 0, 1, 2};
constexpr BYTE kWideEnvelopeTurn[4] = {2, 3, 0, 1};
constexpr BYTE kWideCustomTurn[4] = {1, 0, 3, 2};

// Feed direction ESC/l<n>O.
enum FeedDirection : LONG { kFeedNone = -1, kFeedDefault = 0, kFeedShortEdge = 1, kFeedLongEdge = 2 };

// A PCL escape, after leaving HP-GL/2.
BOOL Escape(PDEV& pdev, LPCSTR prefix, CHAR letter, LONG value, BOOL final) {
  return SetHpglMode(pdev, FALSE) && WritePclCommand(pdev, prefix, letter, value, final);
}
BOOL Escape(PDEV& pdev, LPCSTR prefix, CHAR letter, LPCSTR value, BOOL final) {
  return SetHpglMode(pdev, FALSE) && WritePclCommand(pdev, prefix, letter, value, final);
}

bool ControllerMachine(const PDEV& pdev) {
  return HasCapability(pdev, kCapControllerPjl) && MachineType(pdev.model) == kControllerMachine;
}

bool TakesFeedDirection(const PDEV& pdev) {
  const WORD machine = MachineType(pdev.model);
  return std::find(std::begin(kFeedDirectionMachines), std::end(kFeedDirectionMachines), machine) !=
         std::end(kFeedDirectionMachines);
}

// The feed direction that follows a source escape, or kFeedNone.
LONG FeedDirectionOf(const PDEV& pdev, LONG pclSource, DWORD counter) {
  const DRVDEVMODE& dm = pdev.devmode;
  const SHORT paper = dm.dm.dmPaperSize;
  const bool controller = ControllerMachine(pdev);
  if (dm.OutputBin == kOutputBinFinisher) {
    if (!IsOneOf(paper, kLongEdgePapers)) return controller ? kFeedShortEdge : kFeedNone;
    if (controller) return kFeedLongEdge;
    if (dm.FinishFlags & kFinishingThatTurnsFeed)
      return (pdev.pageSetup.finishingEdges & kEdgeFeedsLongEdge) ? kFeedLongEdge : kFeedShortEdge;
    return kFeedNone;
  }
  if (!(dm.dm.dmFields & DM_DEFAULTSOURCE) || !TakesFeedDirection(pdev)) return kFeedNone;
  const bool folded = dm.dwFinishingMode == kBookletLayout || dm.dwFinishingMode == kPosterLayout;
  if (CoverPageInEffect(pdev, counter) || dm.CoverPrint == 0 || !folded) {
    if (pclSource == kPclManualFeed || pclSource == kPclMultiPurposeTray) {
      const bool longEdge = HasCapability(pdev, kCapTrayOneEnvelopes)
                                ? (dm.EnvelopeFlags & kLongEdgeEnvelope) != 0
                                : (dm.SizeCheck & kLongEdgeSizeCheck) != 0 && IsOneOf(paper, kLongEdgePapers);
      return longEdge ? kFeedLongEdge : kFeedShortEdge;
    }
    if (!controller) return kFeedNone;
    if (IsOneOf(paper, kLongEdgePapers)) return kFeedLongEdge;
    return IsOneOf(paper, kTrayPapersFedShortEdge) ? kFeedShortEdge : kFeedNone;
  }
  return controller ? kFeedNone : kFeedDefault;
}

// ESC&l<s>H when the source changed (always in a manual-duplex job), then its feed
// direction; a source written makes the page size go out again.
BOOL WriteSource(PDEV& pdev, DWORD counter, bool manual) {
  const SOURCEMEDIA effective = EffectiveSourceAndMedia(pdev, counter);
  const bool trayOne =
      HasCapability(pdev, kCapTrayOneEnvelopes) && IsOneOf(pdev.devmode.dm.dmPaperSize, kTrayOneEnvelopes);
  const LONG source = trayOne ? kPclMultiPurposeTray : PclPaperSource(effective.source, pdev.devmode.MPFisManual != 0);
  if (source == pdev.pageSetup.lastSource && !manual) return TRUE;
  if (!Escape(pdev, "\x1B&l", 'h', source, TRUE)) return FALSE;
  pdev.pageSetup.lastSource = source;
  pdev.flags |= kDocPaperChanged;
  const LONG feed = FeedDirectionOf(pdev, source, counter);
  return feed == kFeedNone || Escape(pdev, "\x1B/l", 'o', feed, TRUE);
}

// ESC&n<k>Wd<name>: the media by name, k counting the operation byte d.
BOOL WriteMediaName(PDEV& pdev, LPCSTR name) {
  const std::string_view text(name);
  return Escape(pdev, "\x1B&n", 'w', static_cast<LONG>(text.size() + 1), TRUE) && WriteOutput(pdev, "d") &&
         WriteOutput(pdev, text);
}

BOOL WriteMedia(PDEV& pdev, DWORD counter, bool manual) {
  const bool trayPapers = HasCapability(pdev, kCapTrayOneEnvelopes);
  if (trayPapers && IsOneOf(pdev.devmode.dm.dmPaperSize, kTrayOneEnvelopes)) return WriteMediaName(pdev, "");
  const SOURCEMEDIA effective = EffectiveSourceAndMedia(pdev, counter);
  if (effective.media == pdev.pageSetup.lastMedia && !(manual && !trayPapers)) return TRUE;
  pdev.pageSetup.lastMedia = effective.media;
  return WriteMediaName(pdev, FindJobMedia(effective.source, effective.media).name);
}

// Models without their own controller: text and label direction back to the defaults.
BOOL ResetLabelDirection(PDEV& pdev) {
  if (HasCapability(pdev, kCapControllerPjl)) return TRUE;
  return Escape(pdev, "\x1B&c", 't', 0, TRUE) && Escape(pdev, "\x1B&t", 'p', 0, TRUE) && WriteHpgl(pdev, "DI;") &&
         SetHpglMode(pdev, FALSE);
}

bool WiderThanLong(const PDEV& pdev) { return pdev.paper.width > pdev.paper.length; }

// The orientation code as the special papers of models with capability bit 25 need it. A
// custom size turns when exactly one of "wider than long" and "fed long edge" holds: as a
// wide paper when it is the first, as the envelopes when it is the second.
BYTE TurnForPaper(const PDEV& pdev, BYTE code) {
  const SHORT paper = pdev.devmode.dm.dmPaperSize;
  if (IsOneOf(paper, kWideEnvelopes)) return kWideEnvelopeTurn[code];
  if (IsOneOf(paper, kSmallEnvelopes) || paper == kEnvelopeSeven) return kEnvelopeTurn[code];
  if (paper != kCustomPaper) return code;
  const bool wide = WiderThanLong(pdev);
  const bool longEdge = (pdev.devmode.EnvelopeFlags & kLongEdgeEnvelope) != 0;
  if (wide == longEdge) return code;
  return wide ? kWideCustomTurn[code] : kEnvelopeTurn[code];
}

struct SHEETORIENTATION {
  BYTE code;      // ESC&l<n>O
  LONG rotation;  // the HP-GL/2 rotation of the page, degrees
};

SHEETORIENTATION SheetOrientation(const PDEV& pdev, DWORD counter) {
  BYTE code = static_cast<BYTE>(PageOrientation(pdev, counter + 1) & 0x3);
  if (HasCapability(pdev, kCapTrayOneEnvelopes)) code = TurnForPaper(pdev, code);
  if (pdev.devmode.FinishFlags != 0 && (pdev.pageSetup.finishingEdges & kEdgeTurnsPage)) code = TurnedHalfway(code);
  // The super-long sheet only feeds lengthwise: a landscape page is drawn turned on it.
  if (pdev.geometry.superLong && IsLandscapeCode(code))
    return SHEETORIENTATION{static_cast<BYTE>(code - 1), kSuperLongLandscapeRotation};
  return SHEETORIENTATION{code, 0};
}

LONG PageSizeCode(const PDEV& pdev) {
  const SHORT paper = pdev.devmode.dm.dmPaperSize;
  if (HasCapability(pdev, kCapTrayOneEnvelopes) && IsOneOf(paper, kCustomSizeEnvelopes)) return kCustomPageSize;
  return FindJobPaper(paper).pclSize;
}

// The top offset that registers an envelope narrower than the printer expects, in
// decipoints; 0 for none.
LONG TopOffset(const PDEV& pdev, BYTE code) {
  if (!HasCapability(pdev, kCapTrayOneEnvelopes) || (code != kOrientLandscape && code != kOrientReversePortrait))
    return 0;
  const SHORT paper = pdev.devmode.dm.dmPaperSize;
  const PAPERDEF& record = pdev.paper;
  if (IsOneOf(paper, kSmallEnvelopes)) {
    const LONG missing = kSmallEnvelopeWidth - record.width;
    return missing > 0 ? missing * kDecipointsPerInch / kMarginUnitsPerInch : 0;
  }
  if (paper == kEnvelopeSeven) return kEnvelopeSevenShift;
  const bool longEdge = (pdev.devmode.EnvelopeFlags & kLongEdgeEnvelope) != 0;
  const LONG resolution = pdev.resolution;
  if (paper != kCustomPaper || WiderThanLong(pdev) || !longEdge || resolution <= 0) return 0;
  const SHORT margin = code == kOrientLandscape ? record.landscape.leftMargin : record.portrait.topMargin;
  const LONG printable = margin * resolution / kMarginUnitsPerInch;
  const LONG wanted = 5 * resolution;
  return printable < wanted ? (wanted - printable) * kDecipointsPerInch / resolution : 0;
}

// ESC&l<o>o, the page size when it changed, ESC&l6d, the text area and the envelope's
// top offset.
BOOL WriteOrientationBlock(PDEV& pdev, BYTE code) {
  const JOBPAPER& paper = FindJobPaper(pdev.devmode.dm.dmPaperSize);
  BOOL ok = Escape(pdev, "\x1B&l", 'o', code, FALSE);
  if (pdev.flags & kDocPaperChanged) {
    ok = ok && WritePclCommand(pdev, "\x1B&l", 'a', PageSizeCode(pdev), FALSE);
    pdev.flags &= ~kDocPaperChanged;
  }
  ok = ok && WritePclCommand(pdev, "\x1B&l", 'd', 6, FALSE) &&
       WritePclCommand(pdev, "\x1B&l", 'e', pdev.geometry.superLong ? 0 : 1, FALSE) &&
       WritePclCommand(pdev, "\x1B&l", 'f', paper.textLength, TRUE);
  const LONG offset = TopOffset(pdev, code);
  return ok && (offset == 0 || WritePclCommand(pdev, "\x1B&l", 'z', -offset, TRUE));
}

// Poster: where this sheet's tile starts within the poster. A grid without tiles (no
// count, or a negative custom count) prints the poster as one tile.
void SetPosterTile(PDEV& pdev) {
  const PAGEGEOMETRY& geometry = pdev.geometry;
  if (pdev.devmode.dwFinishingMode != kPosterLayout) {
    pdev.pageSetup.tileOffset = POINTL{0, 0};
    return;
  }
  const LONGLONG columns = std::max(geometry.posterColumns, LONG{1});
  const LONGLONG rows = std::max(geometry.posterRows, LONG{1});
  const LONGLONG tile = static_cast<LONGLONG>(pdev.document.logicalPages) % (columns * rows);
  pdev.pageSetup.tileOffset = POINTL{static_cast<LONG>(tile % columns * (geometry.sheet.cx - geometry.posterOverlap)),
                                     static_cast<LONG>(tile / columns * (geometry.sheet.cy - geometry.posterOverlap))};
}

// The area the picture frame covers (the drawing's frame), turned for a landscape page of
// a super-long sheet, which is drawn turned on the sheet.
SIZEL FrameArea(const PDEV& pdev) {
  SIZEL area = DrawingFrame(pdev);
  if (pdev.geometry.superLong && pdev.geometry.landscape) std::swap(area.cx, area.cy);
  return area;
}

// The PCL cursor at the cell origin (with the position offsets) and the picture frame
// anchored there.
BOOL WriteAnchor(PDEV& pdev) {
  return PositionCellCursor(pdev, POINTL{0, 0}) && WritePclCommand(pdev, "\x1B*c", 't', 0, TRUE);
}

// The pattern origin of the grey route: the anchor corner of the HP-GL/2 fill patterns at
// the logical page's top left corner, so that a grey level tiles the same way on every
// page and in every cell, wherever the page sits on the sheet.
BOOL WritePatternOrigin(PDEV& pdev) {
  if (IsColourJob(pdev)) return TRUE;
  const POINTL origin = PlotPoint(pdev, POINTL{0, 0});
  return WriteHpgl(pdev, "AC%d,%d;", {origin.x, origin.y});
}

// One plotter unit per device dot: IP0,0,1016,1016; the scale and, on the grey route, the
// pattern origin; back in PCL.
BOOL WritePlotUnits(PDEV& pdev) {
  const LONG resolution = pdev.resolution;
  return SetInputPoints(pdev, 0, 0, kPlotterUnits, kPlotterUnits) && SetScale(pdev, resolution, resolution) &&
         WritePatternOrigin(pdev) && SetHpglMode(pdev, FALSE);
}

bool IsDuplex(const PDEV& pdev) {
  return pdev.devmode.dm.dmDuplex == DMDUP_VERTICAL || pdev.devmode.dm.dmDuplex == DMDUP_HORIZONTAL;
}

// ESC&a<k>G: the first page of a duplex job starts on its front (or back) side, every
// later page on the next side. A job the printer prints simplex (any other dmDuplex, or
// manual duplex) names no side.
BOOL WriteDuplexSide(PDEV& pdev, DWORD counter, bool manual) {
  if (!IsDuplex(pdev) || manual) return TRUE;
  const LONG side = counter > 0 ? 0 : (pdev.devmode.reserved884 & kDuplexBackFirst) ? 2 : 1;
  return Escape(pdev, "\x1B&a", 'g', side, TRUE);
}

// Manual duplex: the section that starts a pass tells the printer which side it prints.
BOOL WriteSectionBreak(PDEV& pdev, DWORD counter) {
  constexpr SHORT kTrayTwo = 1, kTrayThree = 259;
  const DWORD count = ManualDuplexPageCount(pdev);
  const SHORT source = ManualDuplexSource(pdev);
  LPCSTR side = nullptr;
  if (source == kTrayTwo || source == kTrayThree) {
    if (counter == count / 2 + count % 2) side = "ON";
  } else if (source == kSourceMultiPurpose && counter >= 1) {
    side = counter % 2 == 1 ? "ON" : "OFF";
  }
  if (side == nullptr) return TRUE;
  return SetHpglMode(pdev, FALSE) && WriteOutput(pdev, kUel) &&
         WritePjlLine(pdev, "@PJL SET QORNOTIFYPAPERSIDE=", "\n", side) &&
         WritePjlLine(pdev, "@PJL ENTER LANGUAGE=PCL\n", nullptr, nullptr) && WritePclReset(pdev);
}

// Duplex form: the sheet keeps the orientation it has, and the page is drawn turned inside
// it; a turned page starts where the turned printable area does.
LONG TurnInsideSheet(PDEV& pdev, BYTE code) {
  const BYTE sheetCode = pdev.pageSetup.lastOrientation & 0x3;
  const LONG rotation = 90 * ((code - sheetCode + 4) % 4);
  if (rotation == 0) return 0;
  const LONG resolution = pdev.resolution;
  LONG across = resolution / 6;
  if (IsLandscapeCode(sheetCode)) across = resolution * (rotation == 90 ? 55 : 50) / kMarginUnitsPerInch;
  pdev.geometry.sheetOrigin.x += across;
  pdev.geometry.sheetOrigin.y += resolution / 60;
  return rotation;
}

// Duplex form: the orientation block goes out on the first page, and on the front of a
// sheet when the code changes or the paper did (a new tray needs its page size).
bool SendsOrientation(const PDEV& pdev, BYTE code, DWORD counter) {
  const BYTE last = pdev.pageSetup.lastOrientation;
  if (!(last & kOrientationSent)) return true;
  const bool backOfWrittenFront = counter % 2 == 1;
  return !backOfWrittenFront && ((last & 0x3) != code || (pdev.flags & kDocPaperChanged));
}

// The palettes of a colour page. The job's initialisation and the section restart of a
// manual-duplex page have just created them with the graphics set-up.
BOOL WriteColourPage(PDEV& pdev, DWORD counter, bool manual) {
  if (!IsColourJob(pdev) || counter == 0 || manual) return TRUE;
  return SetHpglMode(pdev, FALSE) && SetupColourPage(pdev);
}

// The copies as the job's initialisation sends them, and simplex: the sides of a
// manual-duplex job are printed one by one.
BOOL WriteCopiesAndSimplex(PDEV& pdev) {
  const bool printerCopies = pdev.devmode.wJobType == 0 && !JobCollated(pdev);
  return (!printerCopies || Escape(pdev, "\x1B&l", 'x', JobCopyCount(pdev), FALSE)) &&
         Escape(pdev, "\x1B&l", 's', 0, TRUE);
}

}  // namespace

bool UsesDuplexForm(const PDEV& pdev) {
  const DRVDEVMODE& dm = pdev.devmode;
  return IsDuplex(pdev) && NupCellCount(pdev) == 1 && dm.DuplexFromApp == 0 && dm.dwFinishingMode != kPosterLayout &&
         !(dm.FitFlags & kFitToSheet) && !pdev.geometry.superLong;
}

BOOL WritePictureFrame(PDEV& pdev, LONG width, LONG height) {
  const LONG resolution = pdev.resolution > 0 ? pdev.resolution : 1;
  // In 64 bits: a frame of a few hundred thousand dots would overflow 32.
  const LONGLONG frame[2] = {LONGLONG{width} * kTenthsOfDecipointPerInch / resolution,
                             LONGLONG{height} * kTenthsOfDecipointPerInch / resolution};
  CHAR text[2][24];
  for (int i = 0; i < 2; ++i) {
    const int length =
        FormatCommand(std::span<char>(text[i], sizeof text[i] - 1), "%d.%d", {frame[i] / 10, frame[i] % 10});
    if (length < 0) return FALSE;
    text[i][length] = '\0';
  }
  return Escape(pdev, "\x1B*c", 'x', text[0], FALSE) && WritePclCommand(pdev, "\x1B*c", 'y', text[1], TRUE);
}

BOOL WritePageSetup(PDEV& pdev) {
  const bool duplexForm = UsesDuplexForm(pdev);
  const bool manual = !duplexForm && IsManualDuplex(pdev);
  const DWORD counter = pdev.document.pagesSent;
  if (manual && !(WriteSectionBreak(pdev, counter) && WriteSectionRestart(pdev))) return FALSE;
  SetSheetOrigins(pdev, counter + 1);
  if (!WriteSource(pdev, counter, manual)) return FALSE;
  ForgetHpglCaches(pdev, kPageHpglCaches);
  if (!SetHpglMode(pdev, FALSE) || !WriteMedia(pdev, counter, manual) || !ResetLabelDirection(pdev)) return FALSE;

  const SHEETORIENTATION orientation = SheetOrientation(pdev, counter);
  LONG rotation = orientation.rotation;
  if (!duplexForm || SendsOrientation(pdev, orientation.code, counter)) {
    if (!WriteOrientationBlock(pdev, orientation.code)) return FALSE;
    pdev.pageSetup.lastOrientation = static_cast<BYTE>(kOrientationSent | orientation.code);
    SetPosterTile(pdev);
    const SIZEL frame = FrameArea(pdev);
    if (!WritePictureFrame(pdev, frame.cx + 1, frame.cy)) return FALSE;
  } else {
    rotation = TurnInsideSheet(pdev, orientation.code);
  }
  pdev.pageSetup.pageRotation = rotation;

  SetCellOrigin(pdev, CellAnchor::Omit);
  return WriteAnchor(pdev) && SetRotation(pdev, rotation) && WriteDuplexSide(pdev, counter, manual) &&
         WritePlotUnits(pdev) && WriteColourPage(pdev, counter, manual);
}

BOOL WriteCellSetup(PDEV& pdev) {
  const bool longLandscape = pdev.geometry.superLong && pdev.geometry.landscape;
  const SIZEL cell = FrameArea(pdev);
  if (!WritePictureFrame(pdev, cell.cx + 1, cell.cy)) return FALSE;
  SetCellOrigin(pdev, CellAnchor::Omit);
  if (longLandscape && pdev.document.longCollected > 1) return TRUE;
  return WriteAnchor(pdev) && WritePlotUnits(pdev);
}

BOOL WriteSectionRestart(PDEV& pdev) {
  constexpr LONG kFineResolution = 1200;
  const LONG resolution = pdev.resolution;
  BOOL ok = Escape(pdev, "\x1B&b", 'm', IsColourJob(pdev) ? 0 : 1, TRUE) &&
            WritePclCommand(pdev, "\x1B*r", 'f', 0, TRUE) && WriteGraphicsSetup(pdev) &&
            Escape(pdev, "\x1B&u", 'd', resolution, TRUE);
  ok = ok && (resolution == kFineResolution ? Escape(pdev, "\x1B/t", 'r', resolution, TRUE)
                                            : Escape(pdev, "\x1B*t", 'r', resolution, TRUE));
  if (HasCapability(pdev, kCapControllerPjl) && pdev.devmode.ColorMode != 0)
    ok = ok && Escape(pdev, "\x1B*t", 'i', "1.000", TRUE);
  return ok && Escape(pdev, "\x1B&u", 'd', resolution, TRUE) && WriteCopiesAndSimplex(pdev);
}
