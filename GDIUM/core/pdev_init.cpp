// The PDEV's working record, resolution and page geometry.
#include "core/pdev_init.h"

#include "builtin_tables.h"
#include "core/page_layout.h"
#include "core/pdev.h"
#include "devmode_defaults.h"
#include "devmode_merge.h"
#include "devmode_quality.h"
#include "paper_lookup.h"
#include "raster/palettes.h"

namespace {

constexpr DWORD kBookletLayout = 1;
constexpr DWORD kPosterLayout = 2;
constexpr SHORT kProofPrint = 1;
constexpr SHORT kGreyPrint = 8;
constexpr SHORT kLastPaperCode = 355;
constexpr SHORT kFirstLongPaperCode = 616;
constexpr SHORT kLastLongPaperCode = 656;
constexpr DWORD kFitToSheet = 0x1;
// FitFlags bit 4 picks which of the two custom slots a sheet size outside the paper codes is
// mapped to.
constexpr DWORD kSheetKindOne = 0x10;  // FitFlags: the sheet's custom size is of kind 1 (264)
constexpr SHORT kGutterOn = 0x10;      // BandArea
constexpr WORD kDriverExpand = 0x1;    // DetailFlags "UDfDriverExpand"
constexpr DWORD kBookletRightToLeft = 0x2;
constexpr DWORD kBookletTwoPagesASide = 0x20;
constexpr LONG kOverlapInMillimetres = 0x8;  // EnlargeFlags
constexpr SHORT kFineScreenMode = 32;

// The raster pipeline is for models without resident fonts: they keep the default
// record's switch (1) through the merge, which sets it to 0 for any caller's record.
void KeepPipelineOfModel(DRVDEVMODE& working, SHORT defaultSwitch, const MODELINFO& info) {
  // Models with resident fonts keep the merged switch. Callers on other models cannot leave the
  // raster pipeline.
  if (!(info.capFlags & CAP_RESIDENTFONT)) working.RasterOutput = defaultSwitch;
}

// DMRES_HIGH (−4) through DMRES_DRAFT (−1) are the four quality steps. Positive values are dots
// per inch.
bool IsStep(SHORT quality) { return quality >= DMRES_HIGH && quality <= DMRES_DRAFT; }

// The effective resolution and its mode code from the record's UiQuality: a quality step
// through the model's quality table, else dots per inch (600 for any other value).
void SetResolution(PDEV& pdev) {
  DRVDEVMODE& dm = pdev.devmode;
  const MODELINFO& info = *pdev.model.info;
  const SHORT quality = dm.UiQuality;
  dm.dm.dmPrintQuality = quality;
  if (IsStep(quality)) {
    pdev.resolution = DpiOfStep(info, quality);
  } else {
    // Only 300 and 1200 are taken as given. A value such as 400 falls back to 600.
    pdev.resolution = quality == 300 || quality == 1200 ? static_cast<WORD>(quality) : 600;
  }
  dm.dm.dmYResolution = static_cast<SHORT>(pdev.resolution);
  pdev.resolutionMode = -1;
  // The fine screen mode takes precedence over the quality table, but only for the medium step on
  // models with CAP_TRUE1200 and a screen flag set.
  if (quality == DMRES_MEDIUM && (info.capFlags & CAP_TRUE1200) && dm.ScreenFlag != 0) {
    pdev.resolutionMode = kFineScreenMode;
  } else if (IsStep(quality) && IsStepAvailable(info, quality)) {
    // The step indexes the model's quality row: high maps to 0 and draft to 3.
    pdev.resolutionMode = static_cast<SHORT>(kQualityTable[info.qualityType[quality - DMRES_HIGH]].modeCode);
  }
}

void ApplyPosterLayout(DRVDEVMODE& dm) {
  // A sheet already chosen for fit-to-sheet is kept. Otherwise the poster is fitted to a sheet of
  // the job's own paper.
  if (!(dm.FitFlags & kFitToSheet)) {
    dm.FitFlags |= kFitToSheet;
    dm.SheetPaperSize = static_cast<DWORD>(dm.dm.dmPaperSize);
    dm.SheetWidth = dm.dm.dmPaperWidth;
    dm.SheetLength = dm.dm.dmPaperLength;
  }
  // A poster has no binding margin; its tiles are laid out by driver scaling instead.
  dm.BandArea = static_cast<SHORT>(dm.BandArea & ~kGutterOn);
  dm.DetailFlags |= kDriverExpand;
  dm.reserved280 = 100;
  dm.NupShort = dm.NupLong = 1;
}

void ApplyBookletLayout(DRVDEVMODE& dm) {
  dm.dm.dmDuplex = DMDUP_VERTICAL;
  const bool twoASide = (dm.BookletFlags & kBookletTwoPagesASide) != 0;
  // A booklet sheet is 2 pages along the long side, and 2 × 2 when two pages go on a side, so
  // NupPages is 2 or 4.
  dm.NupLong = 2;
  dm.NupShort = twoASide ? 2 : 1;
  dm.NupPages = twoASide ? 4 : 2;
  dm.dwPageBorder = 0;
  dm.PortDirect = 0;
  if (dm.BookletFlags & kBookletRightToLeft) {
    dm.LandDirect = 1;
    dm.NupOrder = dm.dm.dmOrientation == DMORIENT_LANDSCAPE ? 0x80004 : 0x20001;
  } else {
    dm.LandDirect = 0;
    dm.NupOrder = 0x10001;
  }
  // 18 is bit 4 (gutter on) plus edge 2 (kEdgeTop) with bit 0 clear, so the gutter is taken along
  // the sheet's length.
  if (dm.BandArea & kGutterOn) dm.BandArea = 18;
}

bool OutsidePaperCodes(LONG code) { return code > kLastPaperCode || code == kPaperCustom; }

// The rendering rules the working record gets after the merge.
void ApplyRenderingRules(PDEV& pdev) {
  DRVDEVMODE& dm = pdev.devmode;
  // A proof print of a single copy is handled as an ordinary job.
  if (dm.wJobType == kProofPrint && dm.dm.dmCopies == 1) dm.wJobType = 0;
  if (dm.ColorPrint == 0) dm.ColorPrint = kGreyPrint;
  if (dm.dwFinishingMode == kPosterLayout) ApplyPosterLayout(dm);
  if (dm.dwFinishingMode == kBookletLayout) ApplyBookletLayout(dm);
  // Sheet codes past the paper code range, and the plain custom code, are mapped to one of the two
  // custom slots.
  if (OutsidePaperCodes(static_cast<LONG>(dm.SheetPaperSize)))
    dm.SheetPaperSize = static_cast<DWORD>((dm.FitFlags & kSheetKindOne) ? kPaperCustomSlotKind1 : kPaperCustomSlot);
  // The reduction is moved out of dmScale into driverScale, where ComputePageGeometry folds it
  // into the scaling. A dmScale of 50 becomes 500 per mille, and the record then reports 100.
  if (dm.DriverScale != 0 && dm.dm.dmScale < 100) {
    pdev.geometry.driverScale = dm.dm.dmScale * 10;
    dm.dm.dmScale = 100;
  }
  const SHORT paper = dm.dm.dmPaperSize;
  // The whole super-long code range collapses into the single super-long code, which
  // ComputePageGeometry detects to set superLong.
  if (paper >= kFirstLongPaperCode && paper <= kLastLongPaperCode) {
    dm.dm.dmPaperSize = kPaperSuperLong;
  } else if (OutsidePaperCodes(paper)) {
    dm.dm.dmPaperSize = dm.UserPaperKind != 0 ? kPaperCustomSlotKind1 : kPaperCustomSlot;
  }
}

// Booklet and poster take precedence over the N-up counts. Any grid other than 1 × 1 is N-up.
PageLayout LayoutOf(const DRVDEVMODE& dm) {
  if (dm.dwFinishingMode == kBookletLayout) return PageLayout::Booklet;
  if (dm.dwFinishingMode == kPosterLayout) return PageLayout::Poster;
  return dm.NupShort * dm.NupLong != 1 ? PageLayout::Nup : PageLayout::Normal;
}

SIZEL Printable(const PAPERORIENT& block) { return SIZEL{block.printableWidth, block.printableLength}; }

// The poster's tiles across and down. Two tiles are sheets turned across the page: one
// above the other for a portrait page, side by side for a landscape one.
SIZEL PosterTiles(const DRVDEVMODE& dm, bool landscape) {
  switch (dm.EnlargeTiles) {
    case 2: return landscape ? SIZEL{2, 1} : SIZEL{1, 2};
    case 4: return SIZEL{2, 2};
    case 9: return SIZEL{3, 3};
    // EnlargeTiles −1 takes a custom grid, with counts that are not positive treated as 1.
    // Unlisted values print a single tile.
    case -1: return SIZEL{dm.CstmX > 0 ? dm.CstmX : 1, dm.CstmY > 0 ? dm.CstmY : 1};
    default: return SIZEL{1, 1};
  }
}

// Whether the gutter's edge turns for two-sided binding.
bool TwoSidedBinding(const PDEV& pdev) {
  const DRVDEVMODE& dm = pdev.devmode;
  // With two-sided printing driven by the application, the edge stops turning once more than one
  // page has started.
  const bool manualDuplex = dm.DuplexFromApp != 0 && pdev.document.pagesStarted > 1;
  return dm.dm.dmDuplex != DMDUP_SIMPLEX && !manualDuplex && (dm.reserved884 & 0x1);
}

bool IsCustomPaperCode(SHORT code) {
  return code == kPaperCustom || code == kPaperCustomSlot || code == kPaperCustomSlotKind1;
}

}  // namespace

BOOL ComputePageGeometry(PDEV& pdev) {
  const DRVDEVMODE& dm = pdev.devmode;
  PAGEGEOMETRY& geometry = pdev.geometry;
  const bool landscape = dm.dm.dmOrientation == DMORIENT_LANDSCAPE;
  const SHORT sheetCode = (dm.FitFlags & kFitToSheet) ? static_cast<SHORT>(dm.SheetPaperSize) : dm.dm.dmPaperSize;
  PAPERDEF sheet{};
  // Both records must be found. The sheet is read for its sizes only; the paper's record and its
  // printable area are kept in the PDEV.
  if (!GetPaperRecord(pdev.model, sheetCode, &sheet, nullptr) ||
      !GetPaperRecord(pdev.model, dm.dm.dmPaperSize, &pdev.paper, &pdev.printable))
    return FALSE;
  // A custom size is laid out at the job's own size, not the largest the model takes.
  if (IsCustomPaperCode(sheetCode)) SizeCustomPaper(sheet, dm.dm.dmPaperWidth, dm.dm.dmPaperLength);
  if (IsCustomPaperCode(dm.dm.dmPaperSize)) SizeCustomPaper(pdev.paper, dm.dm.dmPaperWidth, dm.dm.dmPaperLength);

  LAYOUTREQUEST request{};
  request.resolution = pdev.resolution;
  request.layout = LayoutOf(dm);
  const SIZEL tiles = PosterTiles(dm, landscape);
  // A two-tile poster sheet lies across the page, so it uses the other orientation's printable
  // block. The inequality picks landscape exactly when one of the two conditions holds.
  const bool turnedSheet = request.layout == PageLayout::Poster && dm.EnlargeTiles == 2;
  request.sheetPrintable = Printable(landscape != turnedSheet ? sheet.landscape : sheet.portrait);
  request.pagePrintable = Printable(landscape ? pdev.paper.landscape : pdev.paper.portrait);
  // NupShort and NupLong count along the paper's short and long sides. A landscape page therefore
  // has NupLong columns.
  request.columns = static_cast<LONG>(landscape ? dm.NupLong : dm.NupShort);
  request.rows = static_cast<LONG>(landscape ? dm.NupShort : dm.NupLong);
  request.posterColumns = tiles.cx;
  request.posterRows = tiles.cy;
  // With the flag set, the overlap is converted from 0.1 mm to 1/300 inch (× 300 / 254). Otherwise
  // it is taken as 1/300 inch already.
  request.posterOverlap = (dm.EnlargeFlags & kOverlapInMillimetres) ? dm.OverlapWidth * 300 / 254 : dm.OverlapWidth;
  request.driverExpand = (dm.DetailFlags & kDriverExpand) != 0;
  LOGICALPAGE page = ComputeLogicalPage(request);

  BINDINGREQUEST bindingRequest{};
  bindingRequest.bandArea = dm.BandArea;
  bindingRequest.bandWidth = dm.BandWidth;
  bindingRequest.landscapeVector = landscape && !IsRasterPipeline(pdev);
  const bool directed = (bindingRequest.landscapeVector ? dm.LandDirect : dm.PortDirect) != 0;
  // The two conditions cancel each other out: a directed page in two-sided binding is not turned.
  bindingRequest.turned = directed != TwoSidedBinding(pdev);
  const BINDING binding = ApplyBindingMargin(request, bindingRequest, page);

  geometry.logicalPage = page.logical;
  geometry.sheet = page.sheet;
  geometry.cell = page.cell;
  // Both values are per mille: full scale with a driver scale of 500 gives 1000 × 500 / 1000 =
  // 500.
  geometry.scaling = page.scaling * (geometry.driverScale ? geometry.driverScale : 1000) / 1000;
  geometry.landscape = landscape;
  geometry.superLong = dm.dm.dmPaperSize == kPaperSuperLong;
  const bool grid = request.layout == PageLayout::Nup || request.layout == PageLayout::Booklet;
  geometry.nupColumns = grid ? request.columns : 1;
  geometry.nupRows = grid ? request.rows : 1;
  // Any grid other than 1 × 1 gets flag 1 when square and 3 when its sides differ.
  geometry.nupFlag = dm.NupShort * dm.NupLong == 1 ? 0 : dm.NupShort != dm.NupLong ? 3 : 1;
  geometry.posterColumns = tiles.cx;
  geometry.posterRows = tiles.cy;
  // The overlap is kept in 1/300 inch in the request and converted here to dots of the effective
  // resolution.
  geometry.posterOverlap = request.posterOverlap * pdev.resolution / 300;
  geometry.gutter = binding.gutter;
  geometry.bindingEdge = binding.edge;
  geometry.gutterAcrossWidth = binding.acrossWidth;
  geometry.centring = binding.centring;
  geometry.bookletHalves[0] = binding.bookletHalves[0];
  geometry.bookletHalves[1] = binding.bookletHalves[1];
  geometry.reportedPaper = (dm.FitFlags & kFitToSheet) ? static_cast<SHORT>(dm.SheetPaperSize) : dm.dm.dmPaperSize;
  return TRUE;
}

BOOL InitPdevFromDevmode(PDEV& pdev, const MODELVIEW& view, const DATAVERSION& stamps, const void* callerRecord,
                         size_t callerBytes, LPCWSTR printerName, LPCWSTR driverName) {
  ResetGraphicsState(pdev);
  ResetPageSetupState(pdev.pageSetup);
  InitOutputState(pdev.output);
  pdev.geometry.scaling = 1000;
  if (!BuildDefaultDevmode(pdev.devmode, view, stamps, printerName, driverName)) return FALSE;
  // The default switch must be read before the merge, which resets it for any caller's record.
  const SHORT defaultSwitch = pdev.devmode.RasterOutput;
  // The model view is stored before the merge, which is given pdev.model.
  pdev.model = view;
  MergeDevmodeInView(pdev.devmode, callerRecord, callerBytes, MERGECONTEXT{nullptr, false}, pdev.model);
  KeepPipelineOfModel(pdev.devmode, defaultSwitch, *view.info);
  // The steps after the merge depend on their order. The resolution must exist before the geometry
  // converts sizes to dots, and the rendering rules rewrite the paper codes and layout fields that
  // the geometry reads.
  SetResolution(pdev);
  ApplyRenderingRules(pdev);
  if (!ComputePageGeometry(pdev)) return FALSE;
  // Copies are taken from the record after the merge and the rendering rules.
  pdev.document.copies = static_cast<DWORD>(pdev.devmode.dm.dmCopies);
  InitColourState(pdev);
  return TRUE;
}
