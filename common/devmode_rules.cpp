// Rules between settings, shared by default building, merging and validation.
#include "devmode_rules.h"

#include <algorithm>
#include <iterator>

namespace {

// GraphicsFlags bits.
constexpr WORD kGraphicsBlackOn = 0x1;
constexpr WORD kGraphicsBlackOnly = 0x2;
constexpr WORD kGraphicsBlackOff = 0x4;
constexpr WORD kGraphicsForceBlack2 = 0x10;
constexpr WORD kGraphicsForceBlackOff = 0x20;
constexpr WORD kGraphicsScreen = 0x100;
constexpr WORD kGraphicsAutoBlack = 0x1000;

// N-up layouts by `multipage`: pages per sheet and the grid along each side.
struct NUPROW {
  DWORD pages, shortSide, longSide;
};
// Indexed by multipage; for example 3 gives 6 pages on a 2 by 3 grid.
constexpr NUPROW kNupLayouts[] = {{1, 1, 1}, {2, 1, 2}, {4, 2, 2}, {6, 2, 3}, {8, 2, 4}, {9, 3, 3}, {16, 4, 4}};

constexpr SHORT kColorAdjustIcm = 2;

// EnlargeFlags bits.
constexpr DWORD kEnlargeAuto = 0x1;
constexpr DWORD kEnlargeTurned = 0x2;
constexpr DWORD kEnlargeOverlap = 0x8;

struct GRID {
  LONG columns, rows;
};

// The sheets a poster spreads over; none for an empty custom grid.
GRID PosterGrid(const DRVDEVMODE& record) {
  // Tile counts as EnlargeTilesOf sets them in the merge; the custom grid may hold zero or
  // negative sides, which the caller rejects.
  switch (record.EnlargeTiles) {
    case 2: return {1, 2};
    case 4: return {2, 2};
    case 9: return {3, 3};
    case -1: return {record.CstmX, record.CstmY};
    default: return {0, 0};
  }
}

// How much a page of `page` size grows over a grid of sheets of `sheet` size (less the
// overlap each sheet shares), with the grid laid either way round.
double PosterScale(SIZE page, SIZE sheet, GRID grid, LONG overlap) {
  // Each layout's growth is its smaller ratio, since the page must fill both directions; both grid
  // orders are tried and the larger kept.
  const auto fit = [&](LONG columns, LONG rows) {
    return std::min(double(columns) * (sheet.cx - overlap) / page.cx, double(rows) * (sheet.cy - overlap) / page.cy);
  };
  return std::max(fit(grid.columns, grid.rows), fit(grid.rows, grid.columns));
}

void SetBlackFinish(DRVDEVMODE& record, SHORT on, SHORT mode) {
  record.BlackFinishOn = on;
  record.BlackFinishMode = mode;
}

}  // namespace

void ApplyBlackFinishRule(DRVDEVMODE& record, const MODELINFO* info) {
  WORD flags = static_cast<WORD>(record.GraphicsFlags);
  // Colour mode 1 with halftone 2 forces the screen bit; with screen on, a black nibble of 1
  // becomes 2, so 0x101 turns into 0x102 and takes the black-only path below. Only the local copy
  // changes, never GraphicsFlags.
  if (record.ColorMode == 1 && record.halftone == 2) flags |= kGraphicsScreen;
  if ((flags & kGraphicsScreen) && (flags & 0xF) == 1) flags = static_cast<WORD>((flags & ~0xF) | 2);
  record.ScreenFlag = (flags & kGraphicsScreen) ? 1 : 0;
  // AutoBlack is cleared and set again only in the two cases below.
  record.AutoBlack = 0;

  // In colour mode 1 the flags decide, and the black-only path leaves BlackFinishOn as it was
  // unless the bit is set. Otherwise the model's BlackFinish decides: 2 gives off with mode 3, 1
  // on with mode 0, others on with mode 1; without info, on with mode 1.
  const bool colour = record.ColorPrint == 1;
  if (colour && record.ColorMode == 1) {
    if (flags & kGraphicsBlackOn) {
      SetBlackFinish(record, 1, 1);
      if (record.ColorTab == 1 && (flags & kGraphicsAutoBlack)) record.AutoBlack = 1;
    } else if (flags & kGraphicsBlackOff) {
      SetBlackFinish(record, 0, 3);
    } else {
      if (flags & kGraphicsBlackOnly) record.BlackFinishOn = 1;
      record.BlackFinishMode = 0;
    }
  } else if (!info) {
    SetBlackFinish(record, 1, 1);
  } else {
    const SHORT blackFinish = info->ud.BlackFinish;
    if (blackFinish == 2) {
      SetBlackFinish(record, 0, 3);
    } else if (blackFinish == 1) {
      SetBlackFinish(record, 1, 0);
    } else {
      SetBlackFinish(record, 1, 1);
      if (colour && info->ud.AutoColorBkMode == 1 && (flags & kGraphicsAutoBlack)) record.AutoBlack = 1;
    }
  }
  // These overrides run last and beat every branch above: colour tab 2 in colour mode 1 turns
  // black finish on, then 0x10 sets 2, and only without it does 0x20 set 0.
  if (colour && record.ColorMode == 1 && record.ColorTab == 2) record.BlackFinishOn = 1;
  if (flags & kGraphicsForceBlack2) record.BlackFinishOn = 2;
  else if (flags & kGraphicsForceBlackOff) record.BlackFinishOn = 0;
}

void ApplyCollateRule(DRVDEVMODE& record, const UDSETTINGS& defaults) {
  if (defaults.CollateStyle != 0 && record.fCollate == 0 && (record.DetailFlags & kDetailAppCollate)) {
    record.dm.dmFields &= ~DM_COLLATE;
    record.dm.dmCollate = 0;
  } else {
    record.dm.dmFields |= DM_COLLATE;
  }
}

void ApplyIcmRule(DRVDEVMODE& record, const UDSETTINGS& defaults) {
  // Method and intent always come from the defaults, never the record; outside the ICM case they
  // are zeroed as well as withdrawn.
  const bool icm = defaults.ICMMethod != 0 && record.ColorPrint == 1 && record.ColorTab == 0 &&
                   record.coloradjust == kColorAdjustIcm;
  if (icm) {
    record.dm.dmFields |= DM_ICMMETHOD | DM_ICMINTENT;
    record.dm.dmICMMethod = defaults.ICMMethod;
    record.dm.dmICMIntent = defaults.ICMIntent;
  } else {
    record.dm.dmFields &= ~(DM_ICMMETHOD | DM_ICMINTENT);
    record.dm.dmICMMethod = 0;
    record.dm.dmICMIntent = 0;
  }
}

void DeriveNupLayout(DRVDEVMODE& record) {
  const NUPROW& row = record.multipage < std::size(kNupLayouts) ? kNupLayouts[record.multipage] : kNupLayouts[0];
  record.NupPages = row.pages;
  record.NupShort = row.shortSide;
  record.NupLong = row.longSide;
}

void DeriveRasterOutput(DRVDEVMODE& record, const MODELINFO& info) {
  record.RasterOutput = (info.capFlags & CAP_RESIDENTFONT) ? 0 : 1;
}

void ApplyPosterOrientationRule(DRVDEVMODE& record) {
  if (!(record.EnlargeFlags & kEnlargeAuto)) return;
  const GRID grid = PosterGrid(record);
  const SIZE page{record.dm.dmPaperWidth, record.dm.dmPaperLength};
  // The tiles go onto SheetWidth by SheetLength under fit-to-sheet, else onto sheets of the page's
  // own size.
  const SIZE sheet = (record.FitFlags & 0x1) ? SIZE{record.SheetWidth, record.SheetLength} : page;
  const LONG overlap = (record.EnlargeFlags & kEnlargeOverlap) ? record.OverlapWidth : 0;
  // An empty grid or page, or a sheet no larger than the overlap, would give no usable or a
  // negative scale, so the turned bit is cleared instead.
  if (grid.columns <= 0 || grid.rows <= 0 || page.cx <= 0 || page.cy <= 0 || sheet.cx <= overlap ||
      sheet.cy <= overlap) {
    record.EnlargeFlags &= ~kEnlargeTurned;
    return;
  }
  // Example: page and sheet 210 by 297, 2 tiles (grid 1 by 2), no overlap: upright gives 1; turned
  // sheets 297 by 210 give min(297/210, 420/297), about 1.41, so the turned bit is set.
  const double upright = PosterScale(page, sheet, grid, overlap);
  const double turned = PosterScale(page, SIZE{sheet.cy, sheet.cx}, grid, overlap);
  if (turned > upright) record.EnlargeFlags |= kEnlargeTurned;
  else record.EnlargeFlags &= ~kEnlargeTurned;
}
